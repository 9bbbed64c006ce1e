#include "platform/TextureCache.h"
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

namespace {
// The built-in disc used by round UI images; its name cannot clash with a file name.
const std::string kCircleName = std::string("\x01") + "circle";
const char* kCircleSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 256 256'>"
    "<circle cx='128' cy='128' r='127' fill='#ffffff'/></svg>";
constexpr size_t kMaxFileBytes = 16u << 20;
constexpr int kAlphaSize = 64;

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.resize(static_cast<size_t>(size));
    f.read(out.data(), static_cast<std::streamsize>(size));
    return static_cast<bool>(f) || f.eof();
}

// Whether an SVG's root element gives it a size (a positive viewBox, or width and height). The
// image library loses memory on SVGs without one, so those are refused before it sees them.
bool SvgHasSize(const std::string& data) {
    size_t tag = data.find("<svg");
    if (tag == std::string::npos) return false;
    size_t end = data.find('>', tag);
    if (end == std::string::npos) return false;
    const std::string head = data.substr(tag, end - tag);
    auto attr = [&](const char* name, std::string& out) {
        for (size_t p = head.find(name); p != std::string::npos; p = head.find(name, p + 1)) {
            // A whole attribute name: preceded by white space, followed by '='.
            if (p == 0 || !std::isspace(static_cast<unsigned char>(head[p - 1]))) continue;
            size_t q = p + std::strlen(name);
            while (q < head.size() && std::isspace(static_cast<unsigned char>(head[q]))) ++q;
            if (q >= head.size() || head[q] != '=') continue;
            ++q;
            while (q < head.size() && std::isspace(static_cast<unsigned char>(head[q]))) ++q;
            if (q >= head.size() || (head[q] != '"' && head[q] != '\'')) continue;
            size_t close = head.find(head[q], q + 1);
            if (close == std::string::npos) return false;
            out = head.substr(q + 1, close - q - 1);
            return true;
        }
        return false;
    };
    std::string v, w, h;
    if (attr("viewBox", v)) {
        float x = 0, y = 0, vw = 0, vh = 0;
        for (char& c : v)
            if (c == ',') c = ' ';
        if (std::sscanf(v.c_str(), "%f %f %f %f", &x, &y, &vw, &vh) == 4 && vw > 0.f && vh > 0.f) return true;
    }
    return attr("width", w) && attr("height", h) && std::atof(w.c_str()) > 0.0 && std::atof(h.c_str()) > 0.0;
}

// Sizes grow by a quarter octave, so a texture is never drawn more than about 19% smaller than
// it was rasterised.
const std::vector<int>& Buckets() {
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
    : renderer_(renderer), root_(std::move(assetRoot)) {
    assets_.reserve(256);
}

TextureCache::~TextureCache() {
    for (auto& [name, a] : assets_)
        for (auto& r : a.rasters)
            if (r.texture) SDL_DestroyTexture(r.texture);
}

std::string TextureCache::DefaultAssetRoot() {
    // An installed game keeps its assets beside the program; a build tree uses the sources.
    return GameRoot::Find() + "/assets";
}

int TextureCache::BucketFor(float pixels) {
    const auto& b = Buckets();
    if (!(pixels > b.front())) return b.front();  // also catches NaN
    auto it = std::lower_bound(b.begin(), b.end(), static_cast<int>(std::ceil(std::min(pixels, 1e6f))));
    return it == b.end() ? b.back() : *it;
}

int TextureCache::textureCount() const {
    int n = 0;
    for (auto& [name, a] : assets_) n += static_cast<int>(a.rasters.size());
    return n;
}

std::string TextureCache::Resolve(const std::string& name) const {
    if (EndsWith(name, ".svg") || EndsWith(name, ".png")) {
        if (!name.empty() && name[0] == '/') return name;
        return root_ + "/" + name;
    }
    std::string svg = root_ + "/svg/" + name + ".svg";
    std::error_code ec;
    if (std::filesystem::exists(svg, ec)) return svg;
    return root_ + "/svg/" + name + ".png";
}

TextureCache::Asset& TextureCache::Load(const std::string& name) {
    auto it = assets_.find(name);
    if (it != assets_.end()) return it->second;
    Asset& a = assets_[name];
    a.loaded = true;
    if (name == kCircleName) {
        a.svg = true;
        a.data = kCircleSvg;
        return a;
    }
    std::string path = Resolve(name);
    a.svg = EndsWith(path, ".svg");
    if (name.empty() || !ReadFile(path, a.data)) {
        a.missing = true;
        Log::Warning("sprite '" + name + "' not found (" + path + ")");
        return a;
    }
    if (a.svg && !SvgHasSize(a.data)) {
        a.missing = true;
        a.data.clear();
        Log::Warning("sprite '" + name + "' cannot be decoded: no SVG with a size");
    }
    return a;
}

SDL_Texture* TextureCache::Rasterise(Asset& a, const std::string& name, int bucket, int& w, int& h) {
    SDL_RWops* rw = SDL_RWFromConstMem(a.data.data(), static_cast<int>(a.data.size()));
    SDL_Surface* s = nullptr;
    if (rw) {
        s = a.svg ? IMG_LoadSizedSVG_RW(rw, bucket, bucket) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    ++rasterCount_;
    if (!s || s->w <= 0 || s->h <= 0) {
        if (s) SDL_FreeSurface(s);
        a.missing = true;
        a.data.clear();
        Log::Warning("sprite '" + name + "' cannot be decoded: " + SDL_GetError());
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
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
    int bucket = a.svg ? BucketFor(pixels) : 0;
    for (auto& r : a.rasters)
        if (r.bucket == bucket) {
            r.lastUsed = frame_;
            return {r.texture, r.w, r.h};
        }
    Raster r;
    r.bucket = bucket;
    r.texture = Rasterise(a, name, bucket, r.w, r.h);
    if (!r.texture) return {};
    r.bytes = static_cast<size_t>(r.w) * r.h * 4;
    r.lastUsed = frame_;
    a.rasters.push_back(r);
    bytes_ += r.bytes;
    if (bytes_ > budget_) Evict();
    return {r.texture, r.w, r.h};
}

TextureCache::Sprite TextureCache::Circle(float pixels) { return Get(kCircleName, pixels); }

bool TextureCache::Exists(const std::string& name) { return !Load(name).missing; }

float TextureCache::AlphaAt(const std::string& name, float u, float v) {
    Asset& a = Load(name);
    if (a.missing) return 0.f;
    if (a.alphaSize == 0) {
        a.alphaSize = -1;  // tried; stays -1 when the image cannot be decoded
        SDL_RWops* rw = SDL_RWFromConstMem(a.data.data(), static_cast<int>(a.data.size()));
        SDL_Surface* s = nullptr;
        if (rw) {
            s = a.svg ? IMG_LoadSizedSVG_RW(rw, kAlphaSize, kAlphaSize) : IMG_Load_RW(rw, 0);
            SDL_RWclose(rw);
        }
        SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (c) {
            // Resample to a fixed square so lookups are cheap whatever the image size.
            a.alpha.assign(kAlphaSize * kAlphaSize, 0);
            SDL_LockSurface(c);
            for (int y = 0; y < kAlphaSize; ++y)
                for (int x = 0; x < kAlphaSize; ++x) {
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
    if (a.alphaSize <= 0 || !(u >= 0.f && u <= 1.f && v >= 0.f && v <= 1.f)) return 0.f;
    int x = std::min(static_cast<int>(u * a.alphaSize), a.alphaSize - 1);
    int y = std::min(static_cast<int>(v * a.alphaSize), a.alphaSize - 1);
    return a.alpha[y * a.alphaSize + x] / 255.f;
}

void TextureCache::Evict() {
    // Least recently used first; what this frame uses stays.
    struct Victim { uint64_t lastUsed; Asset* asset; int bucket; };
    std::vector<Victim> v;
    for (auto& [name, a] : assets_)
        for (auto& r : a.rasters)
            if (r.lastUsed < frame_) v.push_back({r.lastUsed, &a, r.bucket});
    std::sort(v.begin(), v.end(), [](const Victim& x, const Victim& y) { return x.lastUsed < y.lastUsed; });
    for (auto& victim : v) {
        if (bytes_ <= budget_) break;
        auto& rs = victim.asset->rasters;
        auto it = std::find_if(rs.begin(), rs.end(), [&](const Raster& r) { return r.bucket == victim.bucket; });
        if (it == rs.end()) continue;
        SDL_DestroyTexture(it->texture);
        bytes_ -= it->bytes;
        rs.erase(it);
    }
}
