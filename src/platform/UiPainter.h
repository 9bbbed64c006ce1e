#pragma once
#include "platform/Color.h"
#include "platform/LruCache.h"
#include "platform/TextureCache.h"
#include "platform/Vector2.h"
#include <cstdint>
#include <vector>

struct SDL_Texture;
class RenderTexture;

class Canvas;
class FontCache;
class GeometryBatch;
class Image;
class RawImage;
class SceneView;
class Text;
class Widget;
class WorldPainter;

// Draws a UI canvas: every active widget in tree order (children over their parent, later siblings
// over earlier ones). Images draw their sprite, a plain rectangle or a disc, filled in full, in
// part from the left or the bottom, or radially clockwise from the top; buttons are images tinted
// while pressed or not interactable; texts are aligned in their rectangle with an optional outline.
class UiPainter {
public:
    UiPainter(TextureCache& textures, FontCache& fonts, GeometryBatch& batch);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;
    // Scene views are drawn by this world painter; without one they draw nothing.
    void SetWorldPainter(WorldPainter* world) { world_ = world; }
    // Draws the opaque face of a large card or button (TextureCache::Shape::inner) as plain
    // colour and only its frame from the texture: far fewer texels to read and blend. Off, every
    // image is one textured quad (a rasteriser that copies whole texels would show the seams).
    void SetFacesAsColour(bool on) { facesAsColour_ = on; }
    // The least face, in window pixels, worth drawing apart from its frame.
    static constexpr float kSmallestFace = 16384.f;
    // Starts a frame: the render targets and clip textures drawn from now on are this frame's.
    void BeginFrame();
    // Finds what the canvas covers before it is drawn: the last widget, in drawing order, that
    // fills the whole window with opaque colour. Nothing drawn before it can be seen.
    void Prepare(Canvas& canvas);
    bool coversWindow() const { return coverAt_ > 0; }
    // How much a black see-through layer over the whole window (the last one drawn) darkens
    // what is under it, world included: 1 when there is none. Drawn as a shade of everything
    // under it rather than as a layer of its own.
    float shadeUnder() const { return shadeAt_ > 0 ? shade_ : 1.f; }
    // Draws the canvas (Prepare first, for the window's size now), leaving out what is covered.
    void Draw(Canvas& canvas);
    // The textures of render textures (the mini-map: 256 KB) that stay between frames; one that
    // goes is drawn again when next shown.
    static constexpr size_t kTargetBudgetBytes = 4u << 20;
    size_t targetBytes() const { return targets_.bytes(); }
    int drawnWidgets() const { return drawn_; }
    // The lines of a grid of known colours (`fine`, row by row over xs x ys) that a mesh needs to
    // come within `tolerance` colour levels of every one of them; the first and last stay.
    static void ThinGrid(const std::vector<float>& xs, const std::vector<float>& ys, const std::vector<Color>& fine,
                         float tolerance, std::vector<float>& keptX, std::vector<float>& keptY);

private:
    struct PxRect { float x, y, w, h; };  // window pixels, y down
    void DrawWidget(Widget& w);
    void FindCover(Widget& w);
    bool Covers(Image& img);
    bool Darkens(Image& img);
    // A flat picture cut to the window; with a veil (a gradient drawn straight over it), the two
    // as one opaque mesh of their blended colours.
    void DrawFlat(const PxRect& d, const TextureCache::Shape& shape, const Color& tint, bool isCover);
    bool Veils(Image& img, PxRect& r, const TextureCache::Shape*& shape);
    // How far (in 8-bit levels) the veiled floor's mesh may miss the veil's colours at its grid:
    // under a level is below what a screen shows.
    static constexpr float kGridTolerance = 0.75f;
    Widget* WidgetAt(Widget& w, int place);
    void DrawImage(Image& img, const PxRect& r);
    // An upright image drawn whole, as its face in plain colour and its frame; false when its
    // face is too small for that (nothing drawn).
    bool DrawFace(const TextureCache::Sprite& spr, const PxRect& d, const Color& tint);
    // With `paint` false the text is only laid out (its drawn size is still recorded).
    void DrawText(Text& txt, const PxRect& r, bool paint = true);
    void DrawRawImage(RawImage& img, const PxRect& r);
    void DrawSceneView(SceneView& view, const PxRect& r);
    // Renders a discarded render texture into its own target texture; null when it cannot.
    SDL_Texture* TargetFor(RenderTexture& rt);
    PxRect ToPixels(const Widget& w) const;

    TextureCache& textures_;
    FontCache& fonts_;
    GeometryBatch& batch_;
    Canvas* canvas_ = nullptr;
    float scale_ = 1.f;
    int drawn_ = 0;
    int visited_ = 0;  // active widgets met so far, in drawing order
    int coverAt_ = 0;  // the covering widget's place in that order (0: none)
    int shadeAt_ = 0;  // the black layer's place, after the cover (0: none)
    float shade_ = 1.f;
    // A gradient drawn right after a flat cover, over all of it: drawn with it.
    Image* cover_ = nullptr;
    Image* veil_ = nullptr;
    PxRect veilRect_{};
    const TextureCache::Shape* veilShape_ = nullptr;
    std::vector<float> xs_, ys_, cutX_, cutY_;  // scratch of DrawFlat, kept for its capacity
    // The veiled floor's thinned grid, worked out again only when the floor, the veil or their
    // colours change.
    std::vector<Color> fine_;
    std::vector<float> keptX_, keptY_;
    float thinKey_[15] = {};
    const TextureCache::Shape* thinShape_ = nullptr;
    // Target textures of the render textures drawn lately, by their id.
    LruCache<uint64_t, SDL_Texture*> targets_;
    WorldPainter* world_ = nullptr;
    bool facesAsColour_ = false;
    // The picture of the scene view drawn last: one target, made again only when the size changes,
    // since scene views are drawn one after another and each is copied out before the next.
    SDL_Texture* sceneTarget_ = nullptr;
    int sceneTargetW_ = 0, sceneTargetH_ = 0;
    bool sceneViewDrawn_ = false;  // this frame; a frame without one lets the target go
    std::vector<SDL_Texture*> retired_;  // targets let go, destroyed once the frame is drawn
};
