#pragma once
#include "platform/LruCache.h"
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
// textures not used for a while are dropped once the cache passes its byte budget (least recently
// used first, never one the current frame drew: see LruCache). A missing or undecodable asset is
// logged once and draws nothing.
//
// A name without extension is looked up as <root>/svg/<name>.svg, then <root>/svg/<name>.png;
// a name with an .svg or .png extension is a file path (relative ones below the root), and so is
// a .dat file, the PNG bytes of a downloaded icon cached in the data folder. The
// extension decides the decoder: a .png or .dat file is decoded only as PNG, an .svg file only as SVG,
// after its header says it is one and declares at most kMaxImageSide pixels a side, so a file
// of another kind or of a huge declared size is refused before any memory is spent on it.
class DrawCounter;
class TextureCache {
public:
    // Counts each texture made from pixels.
    void SetDrawCounter(DrawCounter* c) { counter_ = c; }
    explicit TextureCache(SDL_Renderer* renderer, std::string assetRoot = DefaultAssetRoot());
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // What a raster is, read from its pixels when it is made, so simple pictures can be drawn
    // without their texture: `opaque` when every pixel is fully covered; `flat` when it is one
    // colour crossed by straight bands running its whole width or height (a floor and its grid),
    // which are then drawn as rectangles of plain colour.
    struct Shape {
        bool opaque = false;
        bool flat = false;
        uint32_t fill = 0;  // flat: the colour between the bands, 0xAARRGGBB
        struct Band {
            bool vertical;     // a column band (else a row band)
            float from, to;    // across the picture, 0..1 (u for columns, v down for rows)
            uint32_t color;    // 0xAARRGGBB
        };
        std::vector<Band> bands;  // rows first, then columns
        // `smooth`: a gradient, the same within a few levels as its colours at the corners of a
        // kGrid x kGrid grid blended across each cell; samples row by row, (kGrid + 1)^2 of them.
        static constexpr int kGrid = 64;
        bool smooth = false;
        std::vector<uint32_t> samples;
        // The smooth picture's colour at (u, v) in [0, 1] (v down), blended from the samples.
        void ColorAt(float u, float v, float out[4]) const;
        // `inner`: a rectangle about the middle of one opaque colour (a card's or a button's
        // face, inside its rounded corners and border), in texels [x0, x1) x [y0, y1); drawn
        // as plain colour, only its frame needs the texture.
        bool inner = false;
        int innerX0 = 0, innerY0 = 0, innerX1 = 0, innerY1 = 0;
        uint32_t innerColor = 0;  // 0xAARRGGBB
    };
    struct Sprite {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // texture size in pixels
        const Shape* shape = nullptr;  // good as long as the texture
    };
    // Reads the shape of an ARGB8888 picture.
    static Shape ShapeOf(const SDL_Surface& s);
    // The sprite drawn about `pixels` wide on its larger side; texture is null when the asset is
    // missing or cannot be decoded. The texture is good until the next BeginFrame: ask again each
    // frame rather than keep it.
    Sprite Get(const std::string& name, float pixels);
    // A plain white disc (for round UI images without a sprite).
    Sprite Circle(float pixels);
    // Coverage of the sprite at (u, v) in [0, 1] (v down), for sprite masks; 0 when missing.
    float AlphaAt(const std::string& name, float u, float v);
    // Whether the asset can be drawn (loads it on first call).
    bool Exists(const std::string& name);

    // Starts a frame: textures used from now on count as used in this frame.
    void BeginFrame() { rasters_.BeginFrame(); }
    void SetBudget(size_t bytes) { rasters_.SetBudget(bytes); }
    size_t bytes() const { return rasters_.bytes(); }
    size_t bytesInUse() const { return rasters_.BytesInUse(); }
    int textureCount() const { return static_cast<int>(rasters_.size()); }
    // The textures kept between frames. One frame draws 18 to 30 MB of them in a 1280 x 720
    // window (the menu's background and veil are about 12 MB each, the arena wall at its largest
    // raster 16 MB; in a larger window each of them is at most kMaxPixels a side, 16 MB); the
    // rest is room for the sprites of the screens and sizes just left, so going back and forth
    // does not rasterise them again.
    static constexpr size_t kBudgetBytes = 48u << 20;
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
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::shared_ptr<const Shape> shape;
    };
    struct Asset;
    // One raster: an asset at one size bucket (0 for a bitmap, drawn at its own size).
    struct RasterKey {
        const Asset* asset;
        int bucket;
        bool operator==(const RasterKey& o) const { return asset == o.asset && bucket == o.bucket; }
    };
    struct RasterHash {
        size_t operator()(const RasterKey& k) const {
            return std::hash<const void*>()(k.asset) ^ (static_cast<size_t>(k.bucket) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct Asset {
        bool loaded = false;
        bool missing = false;
        bool svg = false;
        std::string data;            // file bytes of a PNG, decoded on demand
        std::unique_ptr<SvgDocument> svgDoc;  // an SVG, parsed once and drawn at each bucket
        std::vector<uint8_t> alpha;  // coverage map for masks
        int alphaSize = 0;
    };
    Asset& Load(const std::string& name);
    std::string Resolve(const std::string& name) const;
    SDL_Texture* Rasterise(Asset& a, const std::string& name, int bucket, Raster& out);
    // The asset's picture: an SVG rasterised to fit `pixels`, a PNG at its own size; null, with
    // the reason, when it cannot be decoded.
    static SDL_Surface* Decode(const Asset& a, int pixels, std::string& problem);

    SDL_Renderer* renderer_;
    std::string root_;
    // Parsed assets stay (their number is the game's art); their rasters come and go.
    std::unordered_map<std::string, Asset> assets_;
    LruCache<RasterKey, Raster, RasterHash> rasters_;
    int64_t rasterCount_ = 0;
    DrawCounter* counter_ = nullptr;
};
