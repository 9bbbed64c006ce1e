#include "platform/TextureCache.h"
#include "platform/DrawCounter.h"
#include "platform/Files.h"
#include "platform/GameRoot.h"
#include "platform/Log.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace {
// The built-in disc used by round UI images; its name cannot clash with a file name.
const std::string kCircleName = std::string("\x01") + "circle";
const char* kCircleSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 256 256'>"
    "<circle cx='128' cy='128' r='127' fill='#ffffff'/></svg>";
constexpr size_t kMaxFileBytes = 16u << 20;  // a 4096 x 4096 PNG compresses far below it
constexpr int kAlphaSize = 64;
static_assert(TextureCache::kMaxPixels <= SvgDocument::kMaxRenderPixels, "every bucket can be drawn");

// Only the name is lowered, so the suffix must be given in lower case: "A.PNG" ends with ".png".
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// The size a PNG declares in its IHDR header, which libpng then allocates for: read before
// anything is decoded. False, with the reason, for what is not a PNG or declares too much.
bool PngDeclaredSize(const std::string& d, int& w, int& h, std::string& why) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    auto be32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(d[at])) << 24 |
               static_cast<uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(d[at + 3]));
    };
    if (d.size() < 8 || std::memcmp(d.data(), kSignature, 8) != 0) {
        why = "not a PNG (no PNG signature)";
        return false;
    }
    if (d.size() < 33 || be32(8) != 13 || d.compare(12, 4, "IHDR") != 0) {
        why = "not a PNG (no IHDR header)";
        return false;
    }
    const uint32_t dw = be32(16), dh = be32(20);
    if (dw == 0 || dh == 0 || dw > static_cast<uint32_t>(TextureCache::kMaxImageSide) ||
        dh > static_cast<uint32_t>(TextureCache::kMaxImageSide)) {
        why = "declares " + std::to_string(dw) + " x " + std::to_string(dh) + " pixels; at most " +
              std::to_string(TextureCache::kMaxImageSide) + " x " + std::to_string(TextureCache::kMaxImageSide) +
              " are drawn";
        return false;
    }
    // The PNG reader behind SDL_image does not stop at a short read: a chunk that runs past the
    // end of the bytes has it take stale memory for chunk after chunk, without end. So each chunk
    // must lie within the bytes, up to the closing IEND, before the decoder sees one.
    for (size_t at = 8;;) {
        if (d.size() - at < 12) {
            why = "not a PNG (it ends before its IEND chunk)";
            return false;
        }
        const uint32_t length = be32(at);
        if (length > 0x7fffffffu || length > d.size() - at - 12) {
            why = "not a PNG (its chunk at byte " + std::to_string(at) + " runs past the end)";
            return false;
        }
        if (d.compare(at + 4, 4, "IEND") == 0) break;
        at += 12 + length;
    }
    w = static_cast<int>(dw);
    h = static_cast<int>(dh);
    return true;
}

// Sizes grow by a quarter octave, so a texture is never drawn more than about 19% smaller than
// it was rasterised.
const std::vector<int>& Buckets() {
    // Built on first use, in ascending order as BucketFor's binary search needs. It starts 8, 10,
    // 11, 13, 16: the exact steps 9.51, 11.31 and 13.45 are rounded, while s itself stays
    // unrounded so that errors do not add up.
    static const std::vector<int> b = [] {
        std::vector<int> v;
        double s = TextureCache::kMinPixels;
        while (s < TextureCache::kMaxPixels) {
            int i = static_cast<int>(std::lround(s));
            if (v.empty() || i > v.back()) v.push_back(i);
            s *= 1.189207115;  // 2^(1/4)
        }
        v.push_back(TextureCache::kMaxPixels);
        return v;
    }();
    return b;
}
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetRoot)
    : renderer_(renderer),
      root_(std::move(assetRoot)),
      rasters_(kBudgetBytes, [](const RasterKey&, Raster& r) {
          if (r.texture) SDL_DestroyTexture(r.texture);
      }) {
    assets_.reserve(256);
}

TextureCache::~TextureCache() { rasters_.Clear(); }

std::string TextureCache::DefaultAssetRoot() {
    // An installed game keeps its assets beside the program; a build tree uses the sources.
    return GameRoot::Find() + "/assets";
}

int TextureCache::BucketFor(float pixels) {
    const auto& b = Buckets();
    if (!(pixels > b.front())) return b.front();  // also catches NaN
    // Rounding up first keeps the raster at least as large as the drawn size: 11.2 becomes 12 and
    // gets bucket 13. The cap keeps huge or infinite sizes within the range of int; past the last
    // bucket the largest one is used.
    auto it = std::lower_bound(b.begin(), b.end(), static_cast<int>(std::ceil(std::min(pixels, 1e6f))));
    return it == b.end() ? b.back() : *it;
}

std::string TextureCache::Resolve(const std::string& name) const {
    if (EndsWith(name, ".svg") || EndsWith(name, ".png") || EndsWith(name, ".dat")) {
        if (!name.empty() && name[0] == '/') return name;
        return root_ + "/" + name;
    }
    std::string svg = root_ + "/svg/" + name + ".svg";
    // With an error code, exists() reports failure as false instead of throwing. The .png path is
    // returned untested, so a name with neither file fails when Load reads it.
    std::error_code ec;
    if (std::filesystem::exists(svg, ec)) return svg;
    return root_ + "/svg/" + name + ".png";
}

TextureCache::Asset& TextureCache::Load(const std::string& name) {
    auto it = assets_.find(name);
    if (it != assets_.end()) return it->second;
    // The entry is made before anything is checked, so a failure is remembered too and later calls
    // neither read the file nor log again. References to it stay valid while the map grows.
    Asset& a = assets_[name];
    a.loaded = true;
    if (name == kCircleName) {
        a.svg = true;
        std::string problem;
        a.svgDoc = SvgDocument::Parse(kCircleSvg, kMaxImageSide, problem);
        a.missing = !a.svgDoc;
        return a;
    }
    std::string path = Resolve(name);
    // The name says what the file is, and only that decoder ever sees it.
    a.svg = EndsWith(path, ".svg");
    std::string problem;
    // An empty name counts as missing without any file being read.
    if (name.empty() || !Files::ReadRegular(path, kMaxFileBytes, a.data, problem)) {
        a.missing = true;
        Log::Warning("sprite '" + name + "' not found (" + path + (problem.empty() ? "" : ": " + problem) + ")");
        return a;
    }
    if (a.svg ? !(a.svgDoc = SvgDocument::Parse(a.data, kMaxImageSide, problem)) : !CheckHeader(false, a.data, problem)) {
        a.missing = true;
        Log::Warning("sprite '" + name + "' cannot be decoded: " + problem);
    }
    if (a.svg || a.missing) a.data.clear();  // a parsed picture keeps no text
    return a;
}

bool TextureCache::CheckHeader(bool svg, const std::string& data, std::string& problem) {
    if (svg) {
        double w = 0, h = 0;
        return SvgDocument::Check(data, kMaxImageSide, w, h, problem);
    }
    int w = 0, h = 0;
    return PngDeclaredSize(data, w, h, problem);
}

SDL_Surface* TextureCache::Decode(const Asset& a, int pixels, std::string& problem) {
    if (a.svg) return a.svgDoc ? a.svgDoc->Render(pixels, problem) : nullptr;
    // The stream reads straight from a.data, which must stay unchanged until it is closed. The
    // size fits an int because Load reads at most kMaxFileBytes.
    SDL_RWops* rw = SDL_RWFromConstMem(a.data.data(), static_cast<int>(a.data.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadPNG_RW(rw);
    // Fetched before closing the stream, which could replace SDL's last error.
    if (!s) problem = SDL_GetError();
    SDL_RWclose(rw);
    if (s && (s->w <= 0 || s->h <= 0)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return s;
}

SDL_Texture* TextureCache::Rasterise(Asset& a, const std::string& name, int bucket, Raster& out) {
    std::string problem;
    SDL_Surface* s = Decode(a, bucket, problem);
    ++rasterCount_;
    if (!s) {
        a.missing = true;
        a.data.clear();
        a.svgDoc.reset();
        Log::Warning("sprite '" + name + "' cannot be decoded: " + problem);
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (counter_) counter_->Upload();
    out.w = s->w;
    out.h = s->h;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) out.shape = std::make_shared<const Shape>(ShapeOf(*s));
    SDL_FreeSurface(s);
    if (!t) {
        a.missing = true;
        Log::Warning("sprite '" + name + "' cannot be made a texture: " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // sprites are drawn a little off their raster size
    return t;
}

TextureCache::Sprite TextureCache::Get(const std::string& name, float pixels) {
    Asset& a = Load(name);
    if (a.missing) return {};
    // A bitmap has one size; scaling it is the drawing's business.
    const RasterKey key{&a, a.svg ? BucketFor(pixels) : 0};
    if (const Raster* r = rasters_.Find(key)) return {r->texture, r->w, r->h, r->shape.get()};
    Raster r;
    r.texture = Rasterise(a, name, key.bucket, r);
    if (!r.texture) return {};
    const Raster& kept = rasters_.Insert(key, r, static_cast<size_t>(r.w) * r.h * 4);
    return {kept.texture, kept.w, kept.h, kept.shape.get()};
}

void TextureCache::Shape::ColorAt(float u, float v, float out[4]) const {
    const float gx = std::clamp(u, 0.f, 1.f) * kGrid, gy = std::clamp(v, 0.f, 1.f) * kGrid;
    const int i = std::min(static_cast<int>(gx), kGrid - 1), j = std::min(static_cast<int>(gy), kGrid - 1);
    const float fx = gx - i, fy = gy - j;
    const uint32_t c00 = samples[j * (kGrid + 1) + i], c10 = samples[j * (kGrid + 1) + i + 1];
    const uint32_t c01 = samples[(j + 1) * (kGrid + 1) + i], c11 = samples[(j + 1) * (kGrid + 1) + i + 1];
    for (int k = 0; k < 4; ++k) {
        const int sh = k == 3 ? 24 : 16 - 8 * k;  // r, g, b, a
        auto ch = [sh](uint32_t c) { return static_cast<float>((c >> sh) & 0xFF); };
        out[k] = ((ch(c00) * (1 - fx) + ch(c10) * fx) * (1 - fy) + (ch(c01) * (1 - fx) + ch(c11) * fx) * fy) / 255.f;
    }
}

namespace {
// Whether a picture is its grid samples blended across each cell, within a few levels, and the
// samples when it is. Stops at the first pixel that is not (most pictures have sharp edges).
void ReadGradient(const SDL_Surface& s, TextureCache::Shape& out) {
    constexpr int G = TextureCache::Shape::kGrid;
    constexpr float kTolerance = 4.f / 255.f;
    if (s.w < G || s.h < G) return;
    auto px = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(s.pixels) + static_cast<size_t>(y) * s.pitch + x * 4, 4);
        return v;
    };
    out.samples.resize((G + 1) * (G + 1));
    for (int j = 0; j <= G; ++j)
        for (int i = 0; i <= G; ++i)
            out.samples[j * (G + 1) + i] = px(i * (s.w - 1) / G, j * (s.h - 1) / G);
    // Row by row: the blend of the samples along a row is linear within each cell, so it is
    // stepped rather than worked out afresh at every pixel.
    for (int y = 0; y < s.h; ++y) {
        const float gy = static_cast<float>(y) * G / (s.h - 1);
        const int j = std::min(static_cast<int>(gy), G - 1);
        const float fy = gy - j;
        const auto* row = static_cast<const uint8_t*>(s.pixels) + static_cast<size_t>(y) * s.pitch;
        for (int i = 0; i < G; ++i) {
            // This row's colour at the cell's left and right edges, channels a, r, g, b.
            float left[4], right[4];
            for (int k = 0; k < 4; ++k) {
                const int sh = 24 - 8 * k;
                auto ch = [&](int si, int sj) { return static_cast<float>((out.samples[sj * (G + 1) + si] >> sh) & 0xFF); };
                left[k] = ch(i, j) + (ch(i, j + 1) - ch(i, j)) * fy;
                right[k] = ch(i + 1, j) + (ch(i + 1, j + 1) - ch(i + 1, j)) * fy;
            }
            const int xFrom = (i * (s.w - 1) + G - 1) / G, xTo = i + 1 == G ? s.w - 1 : ((i + 1) * (s.w - 1) + G - 1) / G - 1;
            const float x0 = static_cast<float>(i) * (s.w - 1) / G, span = static_cast<float>(s.w - 1) / G;
            for (int x = xFrom; x <= xTo; ++x) {
                const float fx = (static_cast<float>(x) - x0) / span;
                uint32_t p;
                std::memcpy(&p, row + x * 4, 4);
                const float a = left[0] + (right[0] - left[0]) * fx;
                const float pa = static_cast<float>(p >> 24);
                if (std::fabs(pa - a) > kTolerance * 255.f) return out.samples.clear();
                const float weight = std::max(pa, a) / 255.f;
                for (int k = 1; k < 4; ++k) {
                    const float v = static_cast<float>((p >> (24 - 8 * k)) & 0xFF);
                    if (std::fabs(v - (left[k] + (right[k] - left[k]) * fx)) * weight > kTolerance * 255.f) return out.samples.clear();
                }
            }
        }
    }
    out.smooth = true;
}
}  // namespace

namespace {
// The opaque face about a picture's middle: the run of the centre pixel's colour along the middle
// row, then as many rows above and below as hold that colour over nearly all of the run.
void ReadInner(const SDL_Surface& s, TextureCache::Shape& out) {
    const int w = s.w, h = s.h;
    // Small pictures are cheap to draw whole; a face must be worth its extra pieces.
    if (w < 48 || h < 48) return;
    auto px = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(s.pixels) + static_cast<size_t>(y) * s.pitch + x * 4, 4);
        return v;
    };
    const int cx = w / 2, cy = h / 2;
    const uint32_t c = px(cx, cy);
    if ((c >> 24) != 0xFF) return;
    int x0 = cx, x1 = cx + 1;
    while (x0 > 0 && px(x0 - 1, cy) == c) --x0;
    while (x1 < w && px(x1, cy) == c) ++x1;
    // A row belongs to the face when the colour spans it from x0 to x1 less a small margin; the
    // margin found first holds for the rows after it.
    auto rowSpan = [&](int y, int& a, int& b) {
        a = std::max(a, x0);
        b = std::min(b, x1);
        while (a < b && px(a, y) != c) ++a;
        while (b > a && px(b - 1, y) != c) --b;
        for (int x = a; x < b; ++x)
            if (px(x, y) != c) return false;
        return (b - a) * 10 >= (x1 - x0) * 9;
    };
    int a = x0, b = x1;
    if (!rowSpan(cy, a, b)) return;
    int y0 = cy, y1 = cy + 1;
    for (int na = a, nb = b; y0 > 0 && rowSpan(y0 - 1, na, nb); a = na, b = nb) --y0;
    for (int na = a, nb = b; y1 < h && rowSpan(y1, na, nb); a = na, b = nb) ++y1;
    // Rows accepted before the margin narrowed are checked again at the final margin.
    for (int y = y0; y < y1; ++y)
        for (int x = a; x < b; ++x)
            if (px(x, y) != c) return;
    if (static_cast<int64_t>(b - a) * (y1 - y0) * 4 < static_cast<int64_t>(w) * h) return;
    out.inner = true;
    out.innerX0 = a, out.innerX1 = b, out.innerY0 = y0, out.innerY1 = y1;
    out.innerColor = c;
}
}  // namespace

TextureCache::Shape TextureCache::ShapeOf(const SDL_Surface& s) {
    Shape out;
    const int w = s.w, h = s.h;
    if (w <= 0 || h <= 0) return out;
    auto px = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(s.pixels) + static_cast<size_t>(y) * s.pitch + x * 4, 4);
        return v;
    };
    ReadInner(s, out);
    out.opaque = true;
    for (int y = 0; y < h && out.opaque; ++y)
        for (int x = 0; x < w; ++x)
            if ((px(x, y) >> 24) != 0xFF) {
                out.opaque = false;
                break;
            }
    // Only a picture that covers its whole square can be a floor; any can be a gradient.
    if (!out.opaque) {
        ReadGradient(s, out);
        return out;
    }
    // The colour between the bands: the commonest along the diagonal, which crosses every band once.
    std::unordered_map<uint32_t, int> seen;
    const int n = std::min(w, h);
    uint32_t fill = px(0, 0);
    int best = 0;
    for (int i = 0; i < n; ++i) {
        const int c = ++seen[px(i * w / n, i * h / n)];
        if (c > best) best = c, fill = px(i * w / n, i * h / n);
    }
    // Rows and columns that differ from it over most of their length are bands.
    std::vector<int> rowOff(h, 0), colOff(w, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px(x, y) != fill) ++rowOff[y], ++colOff[x];
    std::vector<bool> rowBand(h), colBand(w);
    for (int y = 0; y < h; ++y) rowBand[y] = rowOff[y] * 2 > w;
    for (int x = 0; x < w; ++x) colBand[x] = colOff[x] * 2 > h;
    // Everything off the bands is the fill; a band is one colour along its length, crossings aside.
    for (int y = 0; y < h; ++y) {
        if (rowBand[y]) continue;
        for (int x = 0; x < w; ++x)
            if (!colBand[x] && px(x, y) != fill) return out;
    }
    int firstPlainX = -1, firstPlainY = -1;
    for (int x = 0; x < w && firstPlainX < 0; ++x)
        if (!colBand[x]) firstPlainX = x;
    for (int y = 0; y < h && firstPlainY < 0; ++y)
        if (!rowBand[y]) firstPlainY = y;
    if (firstPlainX < 0 || firstPlainY < 0) return out;
    constexpr size_t kMaxBands = 256;
    for (int y = 0; y < h; ++y) {
        if (!rowBand[y]) continue;
        const uint32_t c = px(firstPlainX, y);
        for (int x = 0; x < w; ++x)
            if (!colBand[x] && px(x, y) != c) return out;
        const float from = static_cast<float>(y) / h, to = static_cast<float>(y + 1) / h;
        if (!out.bands.empty() && !out.bands.back().vertical && out.bands.back().color == c && out.bands.back().to == from)
            out.bands.back().to = to;
        else out.bands.push_back({false, from, to, c});
        if (out.bands.size() > kMaxBands) return {out.opaque, false, 0, {}};
    }
    for (int x = 0; x < w; ++x) {
        if (!colBand[x]) continue;
        const uint32_t c = px(x, firstPlainY);
        for (int y = 0; y < h; ++y)
            if (!rowBand[y] && px(x, y) != c) return {out.opaque, false, 0, {}};
        const float from = static_cast<float>(x) / w, to = static_cast<float>(x + 1) / w;
        if (!out.bands.empty() && out.bands.back().vertical && out.bands.back().color == c && out.bands.back().to == from)
            out.bands.back().to = to;
        else out.bands.push_back({true, from, to, c});
        if (out.bands.size() > kMaxBands) return {out.opaque, false, 0, {}};
    }
    out.flat = true;
    out.fill = fill;
    return out;
}

TextureCache::Sprite TextureCache::Circle(float pixels) { return Get(kCircleName, pixels); }

bool TextureCache::Exists(const std::string& name) { return !Load(name).missing; }

float TextureCache::AlphaAt(const std::string& name, float u, float v) {
    Asset& a = Load(name);
    if (a.missing) return 0.f;
    // alphaSize is 0 before the first try, -1 after a failed one and kAlphaSize once the map is
    // filled, so each asset is decoded for its mask at most once.
    if (a.alphaSize == 0) {
        a.alphaSize = -1;  // tried; stays -1 when the image cannot be decoded
        std::string problem;
        SDL_Surface* s = Decode(a, kAlphaSize, problem);
        SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (c) {
            // Resample to a fixed square so lookups are cheap whatever the image size.
            a.alpha.assign(kAlphaSize * kAlphaSize, 0);
            SDL_LockSurface(c);
            for (int y = 0; y < kAlphaSize; ++y)
                for (int x = 0; x < kAlphaSize; ++x) {
                    // Takes the nearest source pixel, stretching the picture over the square: in a
                    // 256 x 128 image, map cell (10, 10) reads pixel (40, 20). Rows are stepped by
                    // pitch, which may be more than four bytes times the width.
                    int sx = x * c->w / kAlphaSize, sy = y * c->h / kAlphaSize;
                    auto* row = static_cast<const uint8_t*>(c->pixels) + sy * c->pitch;
                    uint32_t px;
                    std::memcpy(&px, row + sx * 4, 4);
                    a.alpha[y * kAlphaSize + x] = static_cast<uint8_t>(px >> 24);
                }
            SDL_UnlockSurface(c);
            a.alphaSize = kAlphaSize;
            SDL_FreeSurface(c);
        }
        if (s) SDL_FreeSurface(s);
    }
    // Written as a negated range test so that NaN coordinates also give 0.
    if (a.alphaSize <= 0 || !(u >= 0.f && u <= 1.f && v >= 0.f && v <= 1.f)) return 0.f;
    // u = 1 would give index 64, one past the end, and is pulled back to 63.
    int x = std::min(static_cast<int>(u * a.alphaSize), a.alphaSize - 1);
    int y = std::min(static_cast<int>(v * a.alphaSize), a.alphaSize - 1);
    return a.alpha[y * a.alphaSize + x] / 255.f;
}
