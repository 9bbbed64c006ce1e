#include "platform/FontCache.h"
#include "platform/DrawCounter.h"
#include "platform/Log.h"
#include "platform/TextureCache.h"
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <algorithm>
#include <cstring>
#include <cstdlib>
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

bool IsWebFont(FcPattern* face) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch) return false;
    const std::string f = reinterpret_cast<const char*>(file);
    for (const char* ext : {".woff", ".woff2"})
        if (f.size() > std::strlen(ext) && f.compare(f.size() - std::strlen(ext), std::strlen(ext), ext) == 0) return true;
    return false;
}

// fontconfig's best face for a pattern, passing over web font files (.woff, .woff2) when the
// same family is installed as TrueType or OpenType too: a web font is a compressed wrapper that
// FreeType unpacks into memory at every open (and leaks a little doing so).
FcPattern* BestFace(FcPattern* pattern) {
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    if (!match || !IsWebFont(match) || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch) return match;
    FcPattern* better = nullptr;
    if (FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < set->nfont && !better; ++i) {
            FcChar8* f = nullptr;
            if (!IsWebFont(set->fonts[i]) && FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &f) == FcResultMatch &&
                FcStrCmpIgnoreCase(f, family) == 0)
                better = FcFontRenderPrepare(nullptr, pattern, set->fonts[i]);
        }
        FcFontSetDestroy(set);
    }
    if (!better) return match;
    FcPatternDestroy(match);
    return better;
}

// The file fontconfig picks for a name with a style ("Noto Sans:bold"). With sameFamily, only a
// face of the asked family counts: for a family that is missing fontconfig answers with another
// one, which is not what the name asked for. index receives the face's place in its file.
std::string MatchFont(const std::string& name, bool sameFamily, long* index = nullptr) {
    static const bool ready = [] {
        if (FcInit() != FcTrue) return false;
        // fontconfig's configuration is let go at exit, so a leak check of the program stays clean.
        std::atexit([] { FcFini(); });
        return true;
    }();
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
        if (FcPattern* match = BestFace(pattern)) {
            bool same = !sameFamily;
            FcChar8* got = nullptr;
            // A face may carry several family names ("Cantarell", "Cantarell Extra Bold").
            for (int i = 0; !same && FcPatternGetString(match, FC_FAMILY, i, &got) == FcResultMatch; ++i)
                same = FcStrCmpIgnoreCase(got, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
            FcChar8* path = nullptr;
            if (same && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
                file = reinterpret_cast<const char*>(path);
                int face = 0;
                if (index) *index = FcPatternGetInteger(match, FC_INDEX, 0, &face) == FcResultMatch ? face : 0;
            }
            FcPatternDestroy(match);
        }
    }
    FcPatternDestroy(pattern);
    return file;
}

// The next character of a UTF-8 text, from byte i on (i moves past it). A malformed sequence
// gives U+FFFD for its first byte, so broken text still draws and never reads out of bounds.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        ++i;
        return b;
    }
    // n: how many continuation bytes follow the lead byte.
    const int n = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (n < 0 || i + n >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += n + 1;
    return cp;
}

bool IsControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Characters that belong with their neighbours: spaces, joiners, variation selectors and
// combining marks stay in the run before them when its font has them.
bool JoinsRun(uint32_t cp) {
    return IsControl(cp) || cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x0300 && cp <= 0x036F) ||
           (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x200B && cp <= 0x200D) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

// Lays a white text layer over another at (x, y), alpha over alpha; parts outside dst are cut.
void Compose(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    SDL_Surface* own = nullptr;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        own = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!own) return;
        src = own;
    }
    SDL_LockSurface(dst);
    SDL_LockSurface(src);
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int x1 = std::min(src->w, dst->w - x), y1 = std::min(src->h, dst->h - y);
    for (int sy = y0; sy < y1; ++sy) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch);
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + (sy + y) * dst->pitch);
        for (int sx = x0; sx < x1; ++sx) {
            const uint32_t a = in[sx] >> 24;
            if (a == 0) continue;
            const uint32_t b = out[sx + x] >> 24;
            const uint32_t o = a + (b * (255 - a) + 127) / 255;
            out[sx + x] = (o << 24) | 0x00FFFFFFu;
        }
    }
    SDL_UnlockSurface(src);
    SDL_UnlockSurface(dst);
    if (own) SDL_FreeSurface(own);
}

SDL_Surface* RenderLayer(TTF_Font* f, const std::string& text, bool wrapped, int wrapPx) {
    const SDL_Color white{255, 255, 255, 255};
    return wrapped ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(wrapPx, 0)))
                   : TTF_RenderUTF8_Blended(f, text.c_str(), white);
}
}  // namespace

FontCache::FontCache(SDL_Renderer* renderer)
    : renderer_(renderer),
      root_(TextureCache::DefaultAssetRoot()),
      faces_(kFaceBudgetBytes,
             [](const std::string&, TTF_Font*& f) {
                 if (f) TTF_CloseFont(f);
             }),
      labels_(kBudgetBytes, [](const uint64_t&, Entry& e) { Destroy(e); }) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Error(std::string("text rendering unavailable: ") + TTF_GetError());
}

FontCache::~FontCache() {
    labels_.Clear();
    faces_.Clear();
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

const FontCache::Face& FontCache::CjkFont() {
    static const Face face = [] {
        Face f;
        for (const char* family : {"Noto Sans CJK JP:bold", "Noto Sans CJK SC:bold"})
            if (f.file = MatchFont(family, true, &f.index); !f.file.empty()) break;
        return f;
    }();
    return face;
}

std::vector<FontCache::Face> FontCache::Chain(const std::string& font) {
    std::vector<Face> chain{{ResolveFont(font), 0}};
    for (const Face& f : {Face{DefaultFontPath(), 0}, CjkFont()})
        if (!f.file.empty() && (f.file != chain.back().file || f.index != chain.back().index)) chain.push_back(f);
    return chain;
}

std::vector<FontCache::Run> FontCache::Runs(const std::string& text, const std::vector<Face>& chain, int px) {
    std::vector<Run> runs;
    // Later fonts of the chain are opened only when a character needs them. A font is asked for
    // each time rather than kept: the set of open fonts closes the least recently used ones.
    auto has = [&](size_t k, uint32_t cp) {
        TTF_Font* f = Font(chain[k].file, px, 0, chain[k].index);
        return f && TTF_GlyphIsProvided32(f, cp) != 0;
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const uint32_t cp = NextCodepoint(text, i);
        const bool bad = cp == 0xFFFD && !(i - start == 3 && text.compare(start, 3, "\xEF\xBF\xBD") == 0);
        size_t k = 0;
        if (!runs.empty() && JoinsRun(cp) && (IsControl(cp) || has(runs.back().font, cp))) {
            k = runs.back().font;
        } else {
            k = chain.size();
            for (size_t c = 0; c < chain.size() && k == chain.size(); ++c)
                if (has(c, cp)) k = c;
            if (k == chain.size()) k = 0;  // no font has it: the asked font draws its box
        }
        if (runs.empty() || runs.back().font != k) runs.push_back({k, {}});
        if (bad)
            runs.back().text += "\xEF\xBF\xBD";
        else
            runs.back().text.append(text, start, i - start);
    }
    return runs;
}

int FontCache::RunsWidth(const std::vector<Run>& runs, const std::vector<Face>& chain, int px) {
    int total = 0;
    for (const Run& r : runs) {
        int w = 0, h = 0;
        TTF_Font* f = Font(chain[r.font].file, px, 0, chain[r.font].index);
        if (f && TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

int FontCache::MissingGlyphs(const std::string& text, const std::string& font) {
    if (!ttfReady_) return 0;
    const std::vector<Face> chain = Chain(font);
    int missing = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (IsControl(cp)) continue;
        bool found = false;
        for (size_t k = 0; k < chain.size() && !found; ++k)
            if (TTF_Font* f = Font(chain[k].file, 32, 0, chain[k].index)) found = TTF_GlyphIsProvided32(f, cp) != 0;
        missing += found ? 0 : 1;
    }
    return missing;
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

TTF_Font* FontCache::Font(const std::string& path, int px, int outlinePx, long index) {
    std::string key = path + "|" + std::to_string(index) + "|" + std::to_string(px) + "|" + std::to_string(outlinePx);
    if (TTF_Font** open = faces_.Find(key)) return *open;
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
            f = rw ? TTF_OpenFontIndexRW(rw, 1, px, index) : nullptr;
        }
        if (!f) {
            badFonts_.insert(path);
            fontData_.erase(path);
            Log::Warning("font '" + path + "' cannot be loaded: " + TTF_GetError());
        }
    }
    if (!f && path != DefaultFontPath()) return Font(DefaultFontPath(), px, outlinePx);
    if (f && outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    faces_.Insert(key, f, kFaceBytes + static_cast<size_t>(px) * px * kGlyphsCounted);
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
    const std::vector<Face> chain = Chain(e.font);
    const std::vector<Run> runs = Runs(e.text, chain, e.px);
    // A text that one font draws whole goes to the library as it is (kerning, its own line
    // breaks); only a text that needs several fonts is put together from runs.
    if (runs.size() > 1) {
        RenderRuns(e, chain);
        return;
    }
    const Face& face = chain[runs.empty() ? 0 : runs[0].font];
    const std::string& path = face.file;
    TTF_Font* f = Font(path, e.px, 0, face.index);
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
        if (TTF_Font* of = Font(path, e.px, e.outlinePx, face.index)) {
            TTF_SetFontWrappedAlign(of, wrapAlign);
            outline = RenderLayer(of, e.text, wrapped, wrapPx > 0 ? wrapPx + 2 * e.outlinePx : 0);
        }
    }
    Upload(e, fill, outline);
}

namespace {
// The smallest rectangle holding every pixel of a layer that is not wholly see-through.
FontCache::Label::Ink InkOf(SDL_Surface* s) {
    FontCache::Label::Ink ink;
    if (!s) return ink;
    ink.layerW = s->w;
    ink.layerH = s->h;
    if (s->format->BytesPerPixel != 4 || !s->format->Amask || SDL_LockSurface(s) != 0) {
        ink.w = s->w;
        ink.h = s->h;
        return ink;
    }
    const Uint32 amask = s->format->Amask;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x)
            if (row[x] & amask) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    SDL_UnlockSurface(s);
    if (x1 >= x0) ink.x = x0, ink.y = y0, ink.w = x1 - x0 + 1, ink.h = y1 - y0 + 1;
    return ink;
}

// The part of a layer that holds its ink, as a picture of its own (the layer itself when it has
// none, or the part cannot be made).
SDL_Surface* CutToInk(SDL_Surface* s, const FontCache::Label::Ink& ink) {
    if (!s || ink.w <= 0 || ink.h <= 0 || (ink.w == s->w && ink.h == s->h)) return s;
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, s->format->format);
    if (!part) return s;
    SDL_Rect from{ink.x, ink.y, ink.w, ink.h};
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    if (SDL_BlitSurface(s, &from, part, nullptr) != 0) {
        SDL_FreeSurface(part);
        return s;
    }
    SDL_FreeSurface(s);
    return part;
}

// The fill laid over its outline in their colours, as a picture of straight (not premultiplied)
// colour the size of the outline layer: drawn blended over anything, it gives what the outline
// and then the fill drawn over it would, to a level. Null when it cannot be made.
SDL_Surface* Compose(SDL_Surface* fill, SDL_Surface* outline, int o, uint32_t fillColour, uint32_t outlineColour) {
    if (!fill || !outline || fill->format->BytesPerPixel != 4 || outline->format->BytesPerPixel != 4) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outline->w, outline->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    auto alphaAt = [](SDL_Surface* s, int x, int y) -> float {
        if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0.f;
        Uint32 v;
        std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4, 4);
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
        return a / 255.f;
    };
    const float fr = ((fillColour >> 16) & 0xFF) / 255.f, fg = ((fillColour >> 8) & 0xFF) / 255.f, fb = (fillColour & 0xFF) / 255.f;
    const float orr = ((outlineColour >> 16) & 0xFF) / 255.f, og = ((outlineColour >> 8) & 0xFF) / 255.f,
                ob = (outlineColour & 0xFF) / 255.f;
    SDL_LockSurface(fill);
    SDL_LockSurface(outline);
    for (int y = 0; y < out->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<size_t>(y) * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            const float af = alphaAt(fill, x - o, y - o), ao = alphaAt(outline, x, y) * (1.f - af);
            const float a = af + ao;
            if (a <= 0.f) {
                row[x] = 0;
                continue;
            }
            auto byte = [](float v) { return static_cast<Uint32>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
            row[x] = byte(a) << 24 | byte((fr * af + orr * ao) / a) << 16 | byte((fg * af + og * ao) / a) << 8 | byte((fb * af + ob * ao) / a);
        }
    }
    SDL_UnlockSurface(outline);
    SDL_UnlockSurface(fill);
    return out;
}
}  // namespace

void FontCache::Upload(Entry& e, SDL_Surface* fill, SDL_Surface* outline) {
    const int boxW = fill->w, boxH = fill->h;
    if (e.outlineColour && outline) {
        if (SDL_Surface* both = Compose(fill, outline, e.outlinePx, e.fillColour, e.outlineColour)) {
            SDL_FreeSurface(fill);
            SDL_FreeSurface(outline);
            fill = both;
            outline = nullptr;
            e.label.composed = true;
        }
    }
    e.label.fillInk = InkOf(fill);
    e.label.outlineInk = InkOf(outline);
    if (e.trimmed) {
        fill = CutToInk(fill, e.label.fillInk);
        outline = CutToInk(outline, e.label.outlineInk);
    }
    e.label.fill = SDL_CreateTextureFromSurface(renderer_, fill);
    if (counter_) counter_->Upload();
    e.label.w = boxW;
    e.label.h = boxH;
    SDL_FreeSurface(fill);
    if (outline) {
        e.label.outline = SDL_CreateTextureFromSurface(renderer_, outline);
        if (counter_) counter_->Upload();
        SDL_FreeSurface(outline);
    }
    if (outline || e.label.composed) e.label.outlinePx = e.outlinePx;
    // Labels in the world are drawn scaled; linear sampling keeps them smooth.
    if (e.label.fill) SDL_SetTextureScaleMode(e.label.fill, SDL_ScaleModeLinear);
    if (e.label.outline) SDL_SetTextureScaleMode(e.label.outline, SDL_ScaleModeLinear);
    if (!e.label.fill) {
        Log::Warning(std::string("text cannot be made a texture: ") + SDL_GetError());
        Destroy(e);
    }
}

void FontCache::RenderRuns(Entry& e, const std::vector<Face>& chain) {
    // Lines: the text's own breaks, then breaks between words where a line is wider than the box.
    std::vector<std::vector<Run>> lines;
    for (size_t start = 0; start <= e.text.size();) {
        size_t end = e.text.find('\n', start);
        if (end == std::string::npos) end = e.text.size();
        const std::string line = e.text.substr(start, end - start);
        std::vector<Run> runs = Runs(line, chain, e.px);
        if (e.wrapPx > 0 && line.find(' ') != std::string::npos && RunsWidth(runs, chain, e.px) > e.wrapPx) {
            // A word wider than the box overflows it rather than being cut into letters.
            std::string current;
            for (size_t w = 0; w <= line.size();) {
                size_t space = line.find(' ', w);
                if (space == std::string::npos) space = line.size();
                const std::string word = line.substr(w, space - w);
                w = space + 1;
                if (word.empty()) continue;
                const std::string longer = current.empty() ? word : current + " " + word;
                if (!current.empty() && RunsWidth(Runs(longer, chain, e.px), chain, e.px) > e.wrapPx) {
                    lines.push_back(Runs(current, chain, e.px));
                    current = word;
                } else {
                    current = longer;
                }
            }
            lines.push_back(Runs(current, chain, e.px));
        } else {
            lines.push_back(std::move(runs));
        }
        start = end + 1;
    }

    // One baseline per line, low enough for the tallest font used and lines as tall as the
    // deepest one, so runs of different fonts sit on the same line.
    std::vector<char> used(chain.size(), 0);
    for (const auto& line : lines)
        for (const Run& r : line) used[r.font] = 1;
    int ascent = 0, descent = 0;
    for (size_t k = 0; k < chain.size(); ++k)
        if (used[k])
            if (TTF_Font* f = Font(chain[k].file, e.px, 0, chain[k].index)) {
                ascent = std::max(ascent, TTF_FontAscent(f));
                descent = std::max(descent, TTF_FontHeight(f) - TTF_FontAscent(f));
            }
    const int lineH = ascent + descent;
    struct Placed {
        const Run* run;
        size_t line;
        int x, y;
    };
    std::vector<Placed> placed;
    std::vector<int> lineW;
    int width = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        int x = 0;
        for (const Run& r : lines[li]) {
            TTF_Font* f = Font(chain[r.font].file, e.px, 0, chain[r.font].index);
            int w = 0, h = 0;
            if (!f || TTF_SizeUTF8(f, r.text.c_str(), &w, &h) != 0) continue;
            placed.push_back({&r, li, x, static_cast<int>(li) * lineH + ascent - TTF_FontAscent(f)});
            x += w;
        }
        lineW.push_back(x);
        width = std::max(width, x);
    }
    const int height = lineH * static_cast<int>(lines.size());
    if (width <= 0 || height <= 0) return;
    const int w = std::min(width, kMaxLayerPx), h = std::min(height, kMaxLayerPx);

    auto layer = [&](int outlinePx) -> SDL_Surface* {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w + 2 * outlinePx, h + 2 * outlinePx, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        SDL_FillRect(s, nullptr, 0x00FFFFFFu);
        for (const Placed& p : placed) {
            const int x0 = e.align == 0 ? 0 : e.align == 2 ? width - lineW[p.line] : (width - lineW[p.line]) / 2;
            const Face& face = chain[p.run->font];
            TTF_Font* f = Font(face.file, e.px, outlinePx, face.index);
            if (!f) continue;
            if (SDL_Surface* part = RenderLayer(f, p.run->text, false, 0)) {
                // An outlined run is 2 o wider and taller, its glyphs moved by o: it lands where
                // the fill's run lands, in the outline layer's own frame.
                Compose(s, part, x0 + p.x, p.y);
                SDL_FreeSurface(part);
            }
        }
        return s;
    };
    SDL_Surface* fill = layer(0);
    if (!fill) return;
    SDL_Surface* outline = e.outlinePx > 0 ? layer(e.outlinePx) : nullptr;
    Upload(e, fill, outline);
}

size_t FontCache::Cost(const Entry& e) {
    const Label& l = e.label;
    size_t px = static_cast<size_t>(l.w) * l.h;
    if (l.outline) px += static_cast<size_t>(l.w + 2 * l.outlinePx) * (l.h + 2 * l.outlinePx);
    return px * 4 + sizeof(Entry) + e.text.size();
}

const FontCache::Label& FontCache::Get(const std::string& textIn, const std::string& font, int px, int outlinePx,
                                       int wrapPx, Align align, bool trimmed, uint32_t fillColour, uint32_t outlineColour) {
    if (textIn.empty() || px <= 0) return empty_;
    px = std::min(px, kMaxPixels);
    outlinePx = std::clamp(outlinePx, 0, px);
    wrapPx = std::max(wrapPx, 0);
    const int al = static_cast<int>(align);
    // Only opaque colours are put together (see Compose).
    if (!trimmed || outlinePx <= 0 || (fillColour >> 24) != 0xFF || (outlineColour >> 24) != 0xFF) fillColour = outlineColour = 0;
    uint64_t h = KeyHash(textIn, font, px, outlinePx, wrapPx, al + (trimmed ? 8 : 0));
    if (outlineColour) {
        const uint32_t colours[2] = {fillColour, outlineColour};
        h = Fnv(h, colours, sizeof colours);
    }
    bool onScreen = false;
    if (const Entry* e = labels_.Find(h, &onScreen)) {
        if (e->px == px && e->outlinePx == outlinePx && e->wrapPx == wrapPx && e->align == al && e->trimmed == trimmed &&
            e->fillColour == fillColour && e->outlineColour == outlineColour &&
            e->font == font &&
            e->text.size() == std::min(textIn.size(), kMaxTextBytes) && textIn.compare(0, e->text.size(), e->text) == 0)
            return e->label;
        // A hash collision: the newer text takes the slot, but not from a label this frame drew
        // (its textures may be in the draw list); until the next frame it is drawn as nothing.
        if (onScreen) return empty_;
    }
    Entry e;
    e.text = Clip(textIn, kMaxTextBytes);
    e.font = font;
    e.px = px;
    e.outlinePx = outlinePx;
    e.wrapPx = wrapPx;
    e.align = al;
    e.trimmed = trimmed;
    e.fillColour = fillColour;
    e.outlineColour = outlineColour;
    Render(e);
    const size_t cost = Cost(e);
    return labels_.Insert(h, std::move(e), cost).label;
}
