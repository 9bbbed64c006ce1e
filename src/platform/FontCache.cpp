#include "platform/FontCache.h"
#include "platform/Log.h"
#include "platform/TextureCache.h"
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) { h ^= p[i]; h *= 1099511628211ull; }
    return h;
}

uint64_t KeyHash(const std::string& text, const std::string& font, int px, int outline, int wrap, int align) {
    uint64_t h = 14695981039346656037ull;
    h = Fnv(h, text.data(), text.size());
    h = Fnv(h, "\0", 1);
    h = Fnv(h, font.data(), font.size());
    int v[4] = {px, outline, wrap, align};
    return Fnv(h, v, sizeof v);
}

bool IsFile(const std::string& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// Cuts a text to at most n bytes without splitting a UTF-8 sequence.
std::string Clip(const std::string& s, size_t n) {
    if (s.size() <= n) return s;
    size_t i = n;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return s.substr(0, i);
}

// The file fontconfig picks for a name with a style ("Noto Sans:bold"). With sameFamily, only a
// face of the asked family counts: for a family that is missing fontconfig answers with another
// one, which is not what the name asked for.
std::string MatchFont(const std::string& name, bool sameFamily) {
    static const bool ready = FcInit() == FcTrue;
    if (!ready || name.empty()) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return {};
    std::string family;
    FcChar8* asked = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &asked) == FcResultMatch) family = reinterpret_cast<const char*>(asked);
    std::string file;
    if (!sameFamily || !family.empty()) {
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            bool same = !sameFamily;
            FcChar8* got = nullptr;
            // A face may carry several family names ("Cantarell", "Cantarell Extra Bold").
            for (int i = 0; !same && FcPatternGetString(match, FC_FAMILY, i, &got) == FcResultMatch; ++i)
                same = FcStrCmpIgnoreCase(got, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
            FcChar8* path = nullptr;
            if (same && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
    }
    FcPatternDestroy(pattern);
    return file;
}

SDL_Surface* RenderLayer(TTF_Font* f, const std::string& text, bool wrapped, int wrapPx) {
    const SDL_Color white{255, 255, 255, 255};
    return wrapped ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(wrapPx, 0)))
                   : TTF_RenderUTF8_Blended(f, text.c_str(), white);
}
}  // namespace

FontCache::FontCache(SDL_Renderer* renderer) : renderer_(renderer), root_(TextureCache::DefaultAssetRoot()) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Error(std::string("text rendering unavailable: ") + TTF_GetError());
    labels_.reserve(maxLabels_ * 2);
}

FontCache::~FontCache() {
    for (auto& [k, e] : labels_) Destroy(e);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

const std::string& FontCache::DefaultFontPath() {
    static const std::string path = [] {
        for (const char* family : {"Noto Sans:bold", "DejaVu Sans:bold"})
            if (std::string f = MatchFont(family, true); !f.empty()) return f;
        return MatchFont("sans-serif:bold", false);
    }();
    return path;
}

std::string FontCache::FontFile(const std::string& font) {
    if (font.empty()) return DefaultFontPath();
    if (font.find('/') != std::string::npos) return font;
    return MatchFont(font, true);
}

std::string FontCache::ResolveFont(const std::string& font) {
    auto it = resolved_.find(font);
    if (it != resolved_.end()) return it->second;
    std::string path;
    if (font.find('/') == std::string::npos) {
        path = FontFile(font);
        if (path.empty()) Log::Warning("font family '" + font + "' is not installed; using the default font");
    } else if (IsFile(font)) {
        path = font;
    } else if (font[0] != '/' && IsFile(root_ + "/" + font)) {
        path = root_ + "/" + font;
    } else {
        Log::Warning("font '" + font + "' not found; using the default font");
    }
    if (path.empty()) path = DefaultFontPath();
    if (resolved_.size() >= 256) resolved_.clear();  // font values come from data; bound them anyway
    resolved_.emplace(font, path);
    return path;
}

TTF_Font* FontCache::Font(const std::string& path, int px, int outlinePx) {
    std::string key = path + "|" + std::to_string(px) + "|" + std::to_string(outlinePx);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // Open fonts are cheap but not free; a burst of odd sizes starts the set over.
    if (fonts_.size() >= 96) {
        for (auto& [k, f] : fonts_)
            if (f) TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* f = nullptr;
    if (!badFonts_.count(path)) {
        auto d = fontData_.find(path);
        if (d == fontData_.end()) {
            std::string bytes;
            std::ifstream in(path, std::ios::binary);
            if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            d = fontData_.emplace(path, std::move(bytes)).first;
        }
        if (!d->second.empty()) {
            SDL_RWops* rw = SDL_RWFromConstMem(d->second.data(), static_cast<int>(d->second.size()));
            f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
        }
        if (!f) {
            badFonts_.insert(path);
            fontData_.erase(path);
            Log::Warning("font '" + path + "' cannot be loaded: " + TTF_GetError());
        }
    }
    if (!f && path != DefaultFontPath()) return Font(DefaultFontPath(), px, outlinePx);
    if (f && outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    fonts_[key] = f;
    return f;
}

void FontCache::Destroy(Entry& e) {
    if (e.label.fill) SDL_DestroyTexture(e.label.fill);
    if (e.label.outline) SDL_DestroyTexture(e.label.outline);
    e.label = {};
}

void FontCache::Render(Entry& e) {
    ++renderCount_;
    if (!ttfReady_ || e.text.empty()) return;
    std::string path = ResolveFont(e.font);
    TTF_Font* f = Font(path, e.px, 0);
    if (!f) return;
    const int wrapAlign = e.align == 0 ? TTF_WRAPPED_ALIGN_LEFT : e.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(f, wrapAlign);
    bool wrapped = e.text.find('\n') != std::string::npos;
    int wrapPx = 0;
    if (e.wrapPx > 0) {
        int w = 0, h = 0;
        if (e.text.find_first_of(" \t") != std::string::npos && TTF_SizeUTF8(f, e.text.c_str(), &w, &h) == 0 &&
            w > e.wrapPx)
            wrapped = true;
        if (wrapped) {
            // Lines break between words only: a word wider than the box overflows it rather than
            // being cut into letters (the library counts the space after a word in its line).
            int space = 0;
            TTF_SizeUTF8(f, " ", &space, &h);
            wrapPx = e.wrapPx;
            size_t start = 0;
            while (start < e.text.size()) {
                size_t end = e.text.find_first_of(" \t\n", start);
                if (end == std::string::npos) end = e.text.size();
                if (end > start) {
                    std::string word = e.text.substr(start, end - start);
                    if (TTF_SizeUTF8(f, word.c_str(), &w, &h) == 0) wrapPx = std::max(wrapPx, w + space + 1);
                }
                start = end + 1;
            }
        }
    }
    SDL_Surface* fill = RenderLayer(f, e.text, wrapped, wrapPx);
    if (!fill) return;
    SDL_Surface* outline = nullptr;
    if (e.outlinePx > 0) {
        if (TTF_Font* of = Font(path, e.px, e.outlinePx)) {
            TTF_SetFontWrappedAlign(of, wrapAlign);
            outline = RenderLayer(of, e.text, wrapped, wrapPx > 0 ? wrapPx + 2 * e.outlinePx : 0);
        }
    }
    e.label.fill = SDL_CreateTextureFromSurface(renderer_, fill);
    e.label.w = fill->w;
    e.label.h = fill->h;
    SDL_FreeSurface(fill);
    if (outline) {
        e.label.outline = SDL_CreateTextureFromSurface(renderer_, outline);
        e.label.outlinePx = e.outlinePx;
        SDL_FreeSurface(outline);
    }
    // Labels in the world are drawn scaled; linear sampling keeps them smooth.
    if (e.label.fill) SDL_SetTextureScaleMode(e.label.fill, SDL_ScaleModeLinear);
    if (e.label.outline) SDL_SetTextureScaleMode(e.label.outline, SDL_ScaleModeLinear);
    if (!e.label.fill) {
        Log::Warning(std::string("text cannot be made a texture: ") + SDL_GetError());
        Destroy(e);
    }
}

void FontCache::EvictOne() {
    auto victim = labels_.end();
    for (auto it = labels_.begin(); it != labels_.end(); ++it)
        if (it->second.lastUsed < frame_ && (victim == labels_.end() || it->second.lastUsed < victim->second.lastUsed))
            victim = it;
    if (victim == labels_.end()) return;  // everything is on screen now; let the cache run over
    Destroy(victim->second);
    labels_.erase(victim);
}

const FontCache::Label& FontCache::Get(const std::string& textIn, const std::string& font, int px, int outlinePx,
                                       int wrapPx, Align align) {
    if (textIn.empty() || px <= 0) return empty_;
    px = std::min(px, kMaxPixels);
    outlinePx = std::clamp(outlinePx, 0, px);
    wrapPx = std::max(wrapPx, 0);
    const int al = static_cast<int>(align);
    uint64_t h = KeyHash(textIn, font, px, outlinePx, wrapPx, al);
    auto it = labels_.find(h);
    if (it != labels_.end()) {
        Entry& e = it->second;
        if (e.px == px && e.outlinePx == outlinePx && e.wrapPx == wrapPx && e.align == al && e.font == font &&
            e.text.size() == std::min(textIn.size(), kMaxTextBytes) && textIn.compare(0, e.text.size(), e.text) == 0) {
            e.lastUsed = frame_;
            return e.label;
        }
        Destroy(e);  // a hash collision: the newer text takes the slot
        labels_.erase(it);
    }
    if (labels_.size() >= maxLabels_) EvictOne();
    Entry& e = labels_[h];
    e.text = Clip(textIn, kMaxTextBytes);
    e.font = font;
    e.px = px;
    e.outlinePx = outlinePx;
    e.wrapPx = wrapPx;
    e.align = al;
    e.lastUsed = frame_;
    Render(e);
    return e.label;
}
