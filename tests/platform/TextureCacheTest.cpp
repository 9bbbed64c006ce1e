#include <gtest/gtest.h>
#include "platform/Log.h"
#include "platform/TextureCache.h"
#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Each search resumes one character after the last hit, so overlapping matches count too.
int Count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

// The renderer draws into the surface, so the surface is declared first, as members are
// initialised in declaration order, and is freed last. A cache is a local of the test body and is
// gone before TearDown destroys the renderer it was given.
struct TextureCacheFixture : ::testing::Test {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    // The process id keeps test programs that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("gleamio_tex_" + std::to_string(::getpid()));
    void SetUp() override {
        ASSERT_NE(sdl, nullptr);
        fs::create_directories(dir / "svg");
        Log::SetQuiet(true);
        Log::Clear();
    }
    void TearDown() override {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        // This deletes a symbolic link itself and not its target, which matters for the link to
        // /dev/zero made in the last test.
        fs::remove_all(dir);
        Log::SetQuiet(false);
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a cache looks for it. The target folder must already exist; SetUp makes svg.
    void Write(const std::string& rel, const std::string& bytes) { std::ofstream(dir / rel, std::ios::binary) << bytes; }
};
}  // namespace

TEST(TextureCacheBuckets, RoundUpInSmallSteps) {
    int prev = 0;
    // Sizes grow by 7% a step, so small and large ones are sampled equally densely on the way from
    // 1 to 3000.
    for (float px = 1.f; px < 3000.f; px *= 1.07f) {
        int b = TextureCache::BucketFor(px);
        EXPECT_GE(b, prev);
        prev = b;
        // Outside this range the result is clamped and may be far from px. Inside it a sprite is
        // never drawn too small, nor much too large: for 100 the bucket must lie between 100 and
        // 121, the extra 1 leaving room for whole pixels.
        if (px >= TextureCache::kMinPixels && px <= TextureCache::kMaxPixels) {
            EXPECT_GE(b, px);
            EXPECT_LE(b, px * 1.2f + 1.f);
        }
    }
    EXPECT_EQ(TextureCache::BucketFor(0.f), TextureCache::kMinPixels);
    EXPECT_EQ(TextureCache::BucketFor(-5.f), TextureCache::kMinPixels);
    EXPECT_EQ(TextureCache::BucketFor(1e9f), TextureCache::kMaxPixels);
}

TEST_F(TextureCacheFixture, EveryShippedSpriteDecodesSquare) {
    TextureCache cache(sdl);
    int n = 0;
    for (const auto& e : fs::directory_iterator(cache.assetRoot() + "/svg")) {
        if (e.path().extension() != ".svg") continue;
        auto s = cache.Get(e.path().stem().string(), 100.f);
        EXPECT_NE(s.texture, nullptr) << e.path();
        EXPECT_EQ(s.w, s.h) << e.path();
        ++n;
    }
    // Without a lower limit the test would pass on a folder where the loop finds nothing.
    EXPECT_GE(n, 19);
    EXPECT_EQ(Log::Captured(), "");
}

TEST_F(TextureCacheFixture, GrowingSpriteRasterisesOnlyWhenItCrossesABucket) {
    TextureCache cache(sdl);
    auto a = cache.Get("cell_circle", 100.f);
    ASSERT_NE(a.texture, nullptr);
    EXPECT_GE(a.w, 100);
    int64_t after = cache.rasterCount();
    // Quarter steps are exact in binary, so the loop ends on the bucket size itself, the last size
    // that the first texture must still serve.
    for (float px = 100.f; px <= static_cast<float>(TextureCache::BucketFor(100.f)); px += 0.25f) cache.Get("cell_circle", px);
    EXPECT_EQ(cache.rasterCount(), after);
    // The bucket for 100 is at most 121 by the rounding test, so 400 must need a second
    // rasterisation.
    auto b = cache.Get("cell_circle", 400.f);
    EXPECT_EQ(cache.rasterCount(), after + 1);
    EXPECT_GE(b.w, 400);
    cache.Get("cell_circle", 100.f);  // the small one is still kept
    EXPECT_EQ(cache.rasterCount(), after + 1);
}

TEST_F(TextureCacheFixture, MissingAndUndecodableAssetsDrawNothingAndLogOnce) {
    Write("svg/broken.svg", "<svg this is not xml");
    static const char kFakePng[] = "\x89PNG\r\n\x1a\n garbage";
    // The file opens with a genuine PNG signature, so checking that alone is not enough to refuse
    // it. The length is given as sizeof less one to leave out the literal's closing NUL.
    Write("svg/garbage.png", std::string(kFakePng, sizeof kFakePng - 1));
    Write("svg/empty.svg", "");
    Write("svg/sizeless.svg", "<svg xmlns='http://www.w3.org/2000/svg'><circle cx='5' cy='5' r='4'/></svg>");
    Write("svg/flat.svg", "<svg viewBox='0 0 256 0'><circle cx='5' cy='5' r='4'/></svg>");
    TextureCache cache(sdl, dir.string());
    for (const char* name : {"nope", "broken", "garbage", "empty", "sizeless", "flat", "svg/garbage.png", "/no/such/file.svg"}) {
        // The failure must be remembered across frames, or a missing sprite would add a log line
        // on each one.
        for (int i = 0; i < 3; ++i) {
            cache.BeginFrame();
            EXPECT_EQ(cache.Get(name, 50.f).texture, nullptr) << name;
        }
        // The log is not cleared between names, so the quotes matter: 'garbage' does not match
        // inside 'svg/garbage.png'.
        EXPECT_EQ(Count(Log::Captured(), std::string("'") + name + "'"), 1) << name << "\n" << Log::Captured();
        EXPECT_FALSE(cache.Exists(name));
        EXPECT_EQ(cache.AlphaAt(name, 0.5f, 0.5f), 0.f);
    }
    // Sized by width and height alone is fine.
    Write("svg/sized.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>");
    // This file was written after the cache was built, so names have to be looked up when asked
    // for.
    EXPECT_NE(cache.Get("sized", 40.f).texture, nullptr);
}

TEST_F(TextureCacheFixture, PngFilesAndPathsLoad) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 12, 6, 32, SDL_PIXELFORMAT_ARGB8888);
    // The top byte of an ARGB colour is its alpha. FF makes the picture opaque, which the alpha
    // check at the end expects.
    SDL_FillRect(s, nullptr, 0xFFFF0000u);
    ASSERT_EQ(SDL_SaveBMP(s, (dir / "x.bmp").c_str()), 0);
    SDL_FreeSurface(s);
    // A PNG written by the image library itself.
    SDL_Surface* p = SDL_LoadBMP((dir / "x.bmp").c_str());
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(IMG_SavePNG(p, (dir / "svg" / "icon.png").c_str()), 0);
    SDL_FreeSurface(p);
    TextureCache cache(sdl, dir.string());
    // One file is reached in three ways: by bare name in svg, by path relative to the root and by
    // absolute path.
    for (const std::string& name : std::vector<std::string>{"icon", "svg/icon.png", (dir / "svg" / "icon.png").string()}) {
        auto t = cache.Get(name, 300.f);  // a bitmap keeps its own size
        ASSERT_NE(t.texture, nullptr) << name;
        EXPECT_EQ(t.w, 12);
        EXPECT_EQ(t.h, 6);
        EXPECT_FLOAT_EQ(cache.AlphaAt(name, 0.5f, 0.5f), 1.f);
    }
}

TEST_F(TextureCacheFixture, AGrowingSizeMapsToFewBucketsEachALittleLarger) {
    // A cell growing pixel by pixel from the smallest to the largest raster size.
    std::vector<int> buckets;
    for (float px = 1.f; px <= TextureCache::kMaxPixels; px += 1.f) {
        const int b = TextureCache::BucketFor(px);
        EXPECT_GE(static_cast<float>(b), std::min(px, static_cast<float>(TextureCache::kMaxPixels))) << px;
        if (px >= TextureCache::kMinPixels) {
            EXPECT_LE(b, px * 1.2f + 1.f) << px;  // never much larger than drawn
        }
        if (buckets.empty() || buckets.back() != b) buckets.push_back(b);
    }
    // Four a doubling: 8 doublings from kMinPixels to kMaxPixels.
    EXPECT_LE(buckets.size(), 34u);
    EXPECT_TRUE(std::is_sorted(buckets.begin(), buckets.end()));
    EXPECT_EQ(TextureCache::BucketFor(1e9f), TextureCache::kMaxPixels);
}

TEST_F(TextureCacheFixture, ASpriteDroppedFromTheCacheIsRasterisedAgainAtItsSize) {
    TextureCache cache(sdl);
    cache.SetBudget(1u << 20);
    const TextureCache::Sprite first = cache.Get("food", 300.f);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(cache.bytes(), static_cast<size_t>(first.w) * first.h * 4);
    // Other sprites, one a frame, push it out.
    for (const char* other : {"cell_circle", "bomb", "portal", "button_bg"}) {
        cache.BeginFrame();
        ASSERT_NE(cache.Get(other, 300.f).texture, nullptr) << other;
        EXPECT_LE(cache.bytes(), 1u << 20);
    }
    const int64_t rasters = cache.rasterCount();
    cache.BeginFrame();
    const TextureCache::Sprite again = cache.Get("food", 300.f);
    ASSERT_NE(again.texture, nullptr);
    EXPECT_EQ(cache.rasterCount(), rasters + 1);
    EXPECT_EQ(again.w, first.w);
    EXPECT_EQ(again.h, first.h);
    int w = 0, h = 0;
    ASSERT_EQ(SDL_QueryTexture(again.texture, nullptr, nullptr, &w, &h), 0);  // a live texture
    EXPECT_EQ(w, again.w);
    EXPECT_EQ(h, again.h);
    EXPECT_EQ(cache.Get("food", 300.f).texture, again.texture);  // and kept while in use
}

TEST_F(TextureCacheFixture, OldTexturesGoWhenOverBudgetButTheFramesOwnStay) {
    TextureCache cache(sdl);
    cache.SetBudget(2u << 20);
    // Integer division gives 64, 80, 100, 125, 156, 195, 243, 303, 378, 472 and 590. At four bytes
    // a pixel these squares need about 3.85 million bytes, well over the budget of 2097152, while
    // the largest fits in it alone.
    for (int px = 64; px <= 600; px = px * 5 / 4) {
        // Each size gets a frame of its own, so the earlier textures are no longer in use and may
        // be dropped.
        cache.BeginFrame();
        cache.Get("food", static_cast<float>(px));
    }
    EXPECT_LE(cache.bytes(), 2u << 20);
    EXPECT_LT(cache.textureCount(), 11);  // some of the eleven sizes were dropped
    cache.BeginFrame();
    auto big = cache.Get("food", 1500.f);  // alone over the budget: kept while it is used
    EXPECT_NE(big.texture, nullptr);
    // There is no BeginFrame in between: a texture handed out in this frame must stay valid until
    // the next, even over budget.
    auto again = cache.Get("food", 1500.f);
    EXPECT_EQ(again.texture, big.texture);
}

TEST_F(TextureCacheFixture, AlphaMapFollowsTheShape) {
    TextureCache cache(sdl);
    EXPECT_GT(cache.AlphaAt("cell_circle", 0.5f, 0.5f), 0.9f);
    // Positions are fractions of the picture. This one lies about 0.68 from the centre, beyond the
    // 0.5 that a circle filling the square can reach.
    EXPECT_EQ(cache.AlphaAt("cell_circle", 0.02f, 0.02f), 0.f);
    // A point outside the picture reads as empty.
    EXPECT_EQ(cache.AlphaAt("cell_circle", 1.5f, 0.5f), 0.f);
    // The ghost's round top leaves its upper corners empty; its flat sides reach the lower ones.
    EXPECT_GT(cache.AlphaAt("cell_ghost", 0.5f, 0.3f), 0.9f);
    EXPECT_EQ(cache.AlphaAt("cell_ghost", 0.03f, 0.03f), 0.f);
    // The second fraction runs downwards, so 0.75 is in the lower part.
    EXPECT_GT(cache.AlphaAt("cell_ghost", 0.1f, 0.75f), 0.9f);
}

// Every image file goes to the decoder its name gives, and only after its header says it is one
// of a size the game draws (and an SVG, that it is plain art): the files of tests/fixtures/images
// are each refused for its reason before any decoding (no rasterisation is even tried), and the
// sound ones draw. Run with the leak checker, this also shows that a refused SVG costs no memory.
TEST_F(TextureCacheFixture, ImagesAreDecodedOnlyAsTheirNameSaysAndOnlyWithinTheSizeCap) {
    const fs::path fixtures = fs::path(GLEAMIO_SOURCE_DIR) / "tests/fixtures/images";
    struct Case { const char* file; const char* refusal; };  // "" = draws
    const Case cases[] = {
        {"good.png", ""},
        {"good.svg", ""},
        {"good-viewbox-only.svg", ""},
        {"xcf-named.png", "not a PNG (no PNG signature)"},
        {"svg-text-named.png", "not a PNG (no PNG signature)"},
        {"empty.png", "not a PNG (no PNG signature)"},
        {"signature-only.png", "not a PNG (no IHDR header)"},
        {"no-ihdr.png", "not a PNG (no IHDR header)"},
        {"huge-declared.png", "declares 20000 x 20000 pixels; at most 4096 x 4096"},
        {"wide-declared.png", "declares 4097 x 1 pixels"},
        {"zero-declared.png", "declares 0 x 5 pixels"},
        // Found hanging the PNG reader: a chunk longer than what is left of the file.
        {"fuzz-png-chunk-past-end.png", "not a PNG (its chunk at byte 57 runs past the end)"},
        {"cut-before-iend.png", "not a PNG (it ends before its IEND chunk)"},
        {"png-named.svg", "not SVG text (it holds NUL bytes)"},
        {"nul-byte.svg", "not SVG text (it holds NUL bytes)"},
        {"misnamed-root.svg", "no <svg> element"},
        {"self-closing-root.svg", "declares no size"},
        {"unclosed-root.svg", "not a plain SVG (it ends inside a tag)"},
        {"empty.svg", "no <svg> element"},
        {"not-markup.svg", "no <svg> element"},
        {"nested-svg.svg", "more than one <svg> element"},
        {"no-size.svg", "declares no size"},
        {"zero-width.svg", "declares no size"},
        {"negative-width.svg", "declares no size"},
        {"later-zero-width.svg", "declares no size"},
        {"percent-width.svg", "not a plain number of pixels"},
        {"spaced-width.svg", "not a plain number of pixels"},
        {"huge-declared.svg", "declares 1e+07 x 1e+07 pixels"},
        {"inf-viewbox.svg", "viewBox"},
        {"negative-viewbox.svg", "viewBox"},
        {"newline-viewbox.svg", "viewBox"},
        {"fuzz-svg-inside-unclosed-defs.svg", "no <svg> element"},  // text before the root
        // Found crashing the previous SVG parser: a misspelt <stop>, a path that starts with a number.
        {"fuzz-misspelt-stop.svg", "it has a <sofptof> element"},
        {"path-starting-with-number.svg", ""},
        // Found taking minutes and gigabytes in the renderer.
        {"huge-round-stroke.svg", "its stroke-width reaches 1e+13"},
        {"fine-dashes.svg", "attribute 'stroke-dasharray'"},
    };
    TextureCache cache(sdl, dir.string());
    int drawn = 0;
    for (const Case& c : cases) {
        const std::string path = (fixtures / c.file).string();
        ASSERT_TRUE(fs::exists(path)) << path;
        Log::Clear();
        auto sprite = cache.Get(path, 64.f);
        if (*c.refusal == '\0') {
            EXPECT_NE(sprite.texture, nullptr) << c.file << ": " << Log::Captured();
            EXPECT_GT(cache.AlphaAt(path, 0.5f, 0.5f), 0.f) << c.file;
            ++drawn;
            continue;
        }
        EXPECT_EQ(sprite.texture, nullptr) << c.file;
        EXPECT_NE(Log::Captured().find(c.refusal), std::string::npos) << c.file << ": " << Log::Captured();
        EXPECT_FALSE(cache.Exists(path)) << c.file;
        EXPECT_EQ(cache.AlphaAt(path, 0.5f, 0.5f), 0.f) << c.file;
    }
    EXPECT_EQ(cache.rasterCount(), drawn);  // nothing refused reached a decoder
}

// A device or a FIFO in a sprite's place is refused without reading it.
TEST_F(TextureCacheFixture, ASpriteThatIsNoRegularFileIsMissing) {
    // Reading /dev/zero never reaches an end, and opening a FIFO that has no writer blocks, so a
    // cache that tried either would hang here. Both carry image extensions so that the bare names
    // find them.
    fs::create_symlink("/dev/zero", dir / "svg" / "zero.png");
    ASSERT_EQ(::mkfifo((dir / "svg" / "pipe.svg").c_str(), 0600), 0);
    TextureCache cache(sdl, dir.string());
    for (const char* name : {"zero", "pipe"}) {
        EXPECT_EQ(cache.Get(name, 64.f).texture, nullptr) << name;
        EXPECT_NE(Log::Captured().find("is not a regular file"), std::string::npos) << Log::Captured();
    }
}
