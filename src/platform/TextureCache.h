#pragma once
#include "platform/SvgDocument.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

// Sprites by name, rasterised at the size they are drawn. SVG art is rasterised again only when
// the drawn size crosses a size bucket, so a growing cell does not re-rasterise every frame;
// textures not used for a while are dropped once the cache passes its byte budget (Object Pool
// of textures, least recently used first). A missing or undecodable asset is logged once and
// draws nothing.
//
// A name without extension is looked up as <root>/svg/<name>.svg, then <root>/svg/<name>.png;
// a name with an .svg or .png extension is a file path (relative ones below the root), and so is
// a .dat file, the PNG bytes of a downloaded icon cached in the data folder. The
// extension decides the decoder: a .png or .dat file is decoded only as PNG, an .svg file only as SVG,
// after its header says it is one and declares at most kMaxImageSide pixels a side, so a file
// of another kind or of a huge declared size is refused before any memory is spent on it.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer, std::string assetRoot = DefaultAssetRoot());
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    struct Sprite {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // texture size in pixels
    };
    // The sprite drawn about `pixels` wide on its larger side; texture is null when the asset is
    // missing or cannot be decoded.
    Sprite Get(const std::string& name, float pixels);
    // A plain white disc (for round UI images without a sprite).
    Sprite Circle(float pixels);
    // Coverage of the sprite at (u, v) in [0, 1] (v down), for sprite masks; 0 when missing.
    float AlphaAt(const std::string& name, float u, float v);
    // Whether the asset can be drawn (loads it on first call).
    bool Exists(const std::string& name);

    // Starts a frame: textures used from now on count as used in this frame.
    void BeginFrame() { ++frame_; }
    void SetBudget(size_t bytes) { budget_ = bytes; }
    size_t bytes() const { return bytes_; }
    int textureCount() const;
    // Number of rasterisations done so far (tests check that buckets stop re-rasterising).
    int64_t rasterCount() const { return rasterCount_; }
    const std::string& assetRoot() const { return root_; }

    static std::string DefaultAssetRoot();
    // The rasterising size for a drawn size: the next bucket up, between kMinPixels and kMaxPixels.
    static int BucketFor(float pixels);
    static constexpr int kMinPixels = 8;
    static constexpr int kMaxPixels = 2048;
    // The largest picture a sprite file may declare, on either side.
    static constexpr int kMaxImageSide = 4096;
    // Whether a file's bytes are a PNG (or with `svg`, an SVG of plain art, see SvgDocument) that
    // the decoder may be given: the right signature and a declared size within the cap. Else
    // false, with the reason.
    static bool CheckHeader(bool svg, const std::string& data, std::string& problem);

private:
    struct Raster {
        int bucket = 0;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    struct Asset {
        bool loaded = false;
        bool missing = false;
        bool svg = false;
        std::string data;            // file bytes of a PNG, decoded on demand
        std::unique_ptr<SvgDocument> svgDoc;  // an SVG, parsed once and drawn at each bucket
        std::vector<Raster> rasters; // SVG: one per bucket; PNG: one at its own size
        std::vector<uint8_t> alpha;  // coverage map for masks
        int alphaSize = 0;
    };
    Asset& Load(const std::string& name);
    std::string Resolve(const std::string& name) const;
    SDL_Texture* Rasterise(Asset& a, const std::string& name, int bucket, int& w, int& h);
    // The asset's picture: an SVG rasterised to fit `pixels`, a PNG at its own size; null, with
    // the reason, when it cannot be decoded.
    static SDL_Surface* Decode(const Asset& a, int pixels, std::string& problem);
    void Evict();

    SDL_Renderer* renderer_;
    std::string root_;
    std::unordered_map<std::string, Asset> assets_;
    uint64_t frame_ = 1;
    size_t bytes_ = 0;
    size_t budget_ = 128u << 20;
    int64_t rasterCount_ = 0;
};
