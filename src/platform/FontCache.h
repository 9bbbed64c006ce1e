#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

// Fonts by (file, pixel size) and rendered labels by (text, font, size, outline, wrap width).
// Labels are white so one texture serves every colour: the drawing tints the fill and the
// outline layer separately. The label cache is bounded; the least recently used go first.
// A font is named by family and style ("Comfortaa:bold") and found through fontconfig, so any
// distribution's layout and fonts the player installed work; a value with a '/' is a font file.
// A family that is not installed, or a file that cannot be loaded, falls back to the default
// font and is logged once.
class FontCache {
public:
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
    };
    // A UTF-8 text at a pixel size. font: a fontconfig name "Family[:style]" or a font file path
    // ("" = the default font; a relative path is looked up below the asset root too). wrapPx > 0
    // breaks lines wider than that; lines are aligned by `align`. The pointer stays valid until
    // the next Get.
    const Label& Get(const std::string& text, const std::string& font, int px, int outlinePx = 0,
                     int wrapPx = 0, Align align = Align::Center);

    // The default font's file: Noto Sans Bold, else DejaVu Sans Bold, else the sans-serif font
    // fontconfig offers. "" only when fontconfig knows no font at all.
    static const std::string& DefaultFontPath();
    // The file a font value names: "" gives the default font, a value with a '/' is itself, a
    // family name is matched through fontconfig ("" when that family is not installed: the
    // substitute fontconfig would offer is not the asked font).
    static std::string FontFile(const std::string& font);
    void SetAssetRoot(std::string root) { root_ = std::move(root); }
    void BeginFrame() { ++frame_; }
    size_t labelCount() const { return labels_.size(); }
    int64_t renderCount() const { return renderCount_; }
    void SetMaxLabels(size_t n) { maxLabels_ = n; }

    static constexpr int kMaxPixels = 512;
    static constexpr size_t kMaxTextBytes = 2048;

private:
    struct Entry {
        std::string text, font;
        int px = 0, outlinePx = 0, wrapPx = 0, align = 0;
        Label label;
        uint64_t lastUsed = 0;
    };
    TTF_Font* Font(const std::string& path, int px, int outlinePx);
    std::string ResolveFont(const std::string& font);
    void Render(Entry& e);
    void Destroy(Entry& e);
    void EvictOne();

    SDL_Renderer* renderer_;
    std::string root_;
    std::unordered_map<std::string, std::string> fontData_;  // file bytes the fonts read from
    std::unordered_map<std::string, TTF_Font*> fonts_;
    std::unordered_set<std::string> badFonts_;                // files that cannot be loaded
    std::unordered_map<std::string, std::string> resolved_;  // font value -> file drawn with
    std::unordered_map<uint64_t, Entry> labels_;
    Label empty_;
    uint64_t frame_ = 1;
    size_t maxLabels_ = 512;
    int64_t renderCount_ = 0;
    bool ttfReady_ = false;
};
