#pragma once
#include "platform/LruCache.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

// Fonts by (file, pixel size) and rendered labels by (text, font, size, outline, wrap width).
// Labels are white so one texture serves every colour: the drawing tints the fill and the
// outline layer separately. The label cache is bounded by bytes; the least recently used go
// first, never one the current frame drew (see LruCache).
// A font is named by family and style ("Comfortaa:bold") and found through fontconfig, so any
// distribution's layout and fonts the player installed work; a value with a '/' is a font file.
// A family that is not installed, or a file that cannot be loaded, falls back to the default
// font and is logged once.
// Every character is drawn by the first font of a chain that has it: the asked font, then the
// default font (Latin, Cyrillic, Greek), then a CJK font; a text mixing scripts is drawn as runs
// of those fonts side by side on one baseline, so no nickname or phrase shows boxes.
class DrawCounter;
class FontCache {
public:
    // Counts each texture made from pixels.
    void SetDrawCounter(DrawCounter* c) { counter_ = c; }
    explicit FontCache(SDL_Renderer* renderer);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    enum class Align { Left = 0, Center = 1, Right = 2 };
    struct Label {
        SDL_Texture* fill = nullptr;     // null when nothing could be rendered (empty text, no font)
        SDL_Texture* outline = nullptr;  // null without outline
        int w = 0, h = 0;                // size of the fill layer in pixels
        int outlinePx = 0;               // the outline layer is (w + 2 o) x (h + 2 o), centred on the fill
        // The part of each layer its glyphs' ink covers, in that layer's pixels: the rest is
        // see-through, and a label drawn at its own size need fill only this (empty: no ink).
        // A trimmed label's textures are these parts alone.
        struct Ink {
            int x = 0, y = 0, w = 0, h = 0;
            int layerW = 0, layerH = 0;  // the layer's own size
        };
        Ink fillInk, outlineInk;
        bool composed = false;  // fill and outline in one texture, in their colours
    };
    // A UTF-8 text at a pixel size. font: a fontconfig name "Family[:style]" or a font file path
    // ("" = the default font; a relative path is looked up below the asset root too). wrapPx > 0
    // breaks lines wider than that; lines are aligned by `align`. The label and its textures stay
    // valid until the next BeginFrame: ask again each frame rather than keep them.
    // `trimmed`: each layer's texture holds only its ink (see Label::Ink), for labels drawn at
    // their own size; a label drawn scaled keeps its whole box. A trimmed label with an outline
    // and two opaque colours given (0xFFRRGGBB) is one texture instead, the outline with the fill
    // over it in those colours (`outline` null, `fillInk` in the outline layer's frame), drawn
    // untinted: one layer of texels to read and blend instead of two.
    const Label& Get(const std::string& text, const std::string& font, int px, int outlinePx = 0,
                     int wrapPx = 0, Align align = Align::Center, bool trimmed = false, uint32_t fillColour = 0,
                     uint32_t outlineColour = 0);

    // The default font's file: Noto Sans Bold, else DejaVu Sans Bold, else the sans-serif font
    // fontconfig offers. "" only when fontconfig knows no font at all.
    static const std::string& DefaultFontPath();
    // The file a font value names: "" gives the default font, a value with a '/' is itself, a
    // family name is matched through fontconfig ("" when that family is not installed: the
    // substitute fontconfig would offer is not the asked font).
    static std::string FontFile(const std::string& font);
    // A face of a font file (a collection such as a .ttc holds several).
    struct Face {
        std::string file;
        long index = 0;
    };
    // The CJK font of the chain: Noto Sans CJK JP, else SC, bold when installed. An empty file
    // when neither is installed.
    static const Face& CjkFont();
    // How many characters of a text no font of the chain has (each would show as a box). Line
    // breaks and other control characters do not count.
    int MissingGlyphs(const std::string& text, const std::string& font);
    void SetAssetRoot(std::string root) { root_ = std::move(root); }
    void BeginFrame() {
        labels_.BeginFrame();
        faces_.BeginFrame();
    }
    size_t labelCount() const { return labels_.size(); }
    // Pixel bytes of the labels kept (and a little for each label's own record).
    size_t bytes() const { return labels_.bytes(); }
    size_t bytesInUse() const { return labels_.BytesInUse(); }
    int64_t renderCount() const { return renderCount_; }
    void SetBudget(size_t bytes) { labels_.SetBudget(bytes); }
    // The labels kept between frames. The texts of one frame take at most about 0.6 MB (a menu, or
    // the HUD with its leaderboard and the cells' names at their sizes); the rest is room for the
    // texts of the screens just left and of the scores and sizes just passed, so going back and
    // forth does not render them again.
    static constexpr size_t kBudgetBytes = 3u << 20;
    // Open fonts, one per file, size and outline. Each holds its face's tables and the glyphs it
    // drew (up to 256, as coverage bytes), so it is counted as kFaceBytes (what the heap grows by
    // for each font a game opens) and kGlyphsCounted glyphs of px x px: a menu size comes to
    // about 300 KB, a nickname's letters at the largest world size to 10 MB. Fonts not used for a
    // while are closed and opened again when a new text needs them (a frame keeps the ones it
    // opened, even past the budget).
    static constexpr size_t kFaceBudgetBytes = 6u << 20;
    static constexpr size_t kFaceBytes = 256u << 10;
    static constexpr size_t kGlyphsCounted = 40;
    size_t faceCount() const { return faces_.size(); }
    size_t faceBytes() const { return faces_.bytes(); }

    static constexpr int kMaxPixels = 512;
    static constexpr size_t kMaxTextBytes = 2048;
    // A label put together from runs is cut to this many pixels each way (GPUs take no larger texture).
    static constexpr int kMaxLayerPx = 8192;

private:
    struct Entry {
        std::string text, font;
        int px = 0, outlinePx = 0, wrapPx = 0, align = 0;
        bool trimmed = false;
        uint32_t fillColour = 0, outlineColour = 0;  // both set: composed
        Label label;
    };
    // A run of characters drawn by one font of the chain (its index in the chain).
    struct Run {
        size_t font = 0;
        std::string text;
    };
    TTF_Font* Font(const std::string& path, int px, int outlinePx, long index = 0);
    std::string ResolveFont(const std::string& font);
    std::vector<Face> Chain(const std::string& font);
    std::vector<Run> Runs(const std::string& line, const std::vector<Face>& chain, int px);
    int RunsWidth(const std::vector<Run>& runs, const std::vector<Face>& chain, int px);
    void Render(Entry& e);
    void RenderRuns(Entry& e, const std::vector<Face>& chain);
    void Upload(Entry& e, SDL_Surface* fill, SDL_Surface* outline);
    static void Destroy(Entry& e);
    // What a label costs the cache: its layers' pixels and its record.
    static size_t Cost(const Entry& e);

    SDL_Renderer* renderer_;
    std::string root_;
    std::unordered_map<std::string, std::string> fontData_;  // file bytes the fonts read from
    LruCache<std::string, TTF_Font*> faces_;
    std::unordered_set<std::string> badFonts_;                // files that cannot be loaded
    std::unordered_map<std::string, std::string> resolved_;  // font value -> file drawn with
    LruCache<uint64_t, Entry> labels_;
    Label empty_;
    int64_t renderCount_ = 0;
    bool ttfReady_ = false;
    DrawCounter* counter_ = nullptr;
};
