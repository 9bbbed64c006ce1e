#pragma once
#include "platform/Color.h"
#include "platform/LruCache.h"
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
class TextureCache;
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
    // Starts a frame: the render targets and clip textures drawn from now on are this frame's.
    void BeginFrame();
    void Draw(Canvas& canvas);
    // The textures of render textures (the mini-map: 256 KB) that stay between frames; one that
    // goes is drawn again when next shown.
    static constexpr size_t kTargetBudgetBytes = 4u << 20;
    size_t targetBytes() const { return targets_.bytes(); }
    int drawnWidgets() const { return drawn_; }

private:
    struct PxRect { float x, y, w, h; };  // window pixels, y down
    void DrawWidget(Widget& w);
    void DrawImage(Image& img, const PxRect& r);
    void DrawText(Text& txt, const PxRect& r);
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
    // Target textures of the render textures drawn lately, by their id.
    LruCache<uint64_t, SDL_Texture*> targets_;
    WorldPainter* world_ = nullptr;
    // The picture of the scene view drawn last: one target, made again only when the size changes,
    // since scene views are drawn one after another and each is copied out before the next.
    SDL_Texture* sceneTarget_ = nullptr;
    int sceneTargetW_ = 0, sceneTargetH_ = 0;
    bool sceneViewDrawn_ = false;  // this frame; a frame without one lets the target go
    std::vector<SDL_Texture*> retired_;  // targets let go, destroyed once the frame is drawn
};
