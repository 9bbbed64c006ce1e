#include <gtest/gtest.h>
#include "platform/PngImage.h"
#include "platform/TextureCache.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
std::string Fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(GLEAMIO_SOURCE_DIR) / "tests/fixtures" / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// A downloaded icon is decoded, and cached again by our own encoder, only when it is a sound PNG:
// the sound ones keep their size through the cache, the others are refused, each for its reason,
// before the decoder could hang on them or the encoder lose memory on them.
TEST(PngImageTest, SoundIconsKeepTheirSizeAndTheOthersAreRefusedForTheirReason) {
    // refusal "" = sound; byHeader: refused before a decoder sees a byte
    struct Case { const char* file; int w, h; const char* refusal; bool byHeader; };
    const Case cases[] = {
        {"icons/rgba12.png", 12, 12, "", false},
        {"icons/palette8.png", 8, 8, "", false},
        {"images/good.png", 4, 4, "", false},
        {"images/huge-declared.png", 0, 0, "declares 20000 x 20000 pixels", true},
        // Found hanging the decoder: a chunk longer than what is left of the file.
        {"images/fuzz-png-chunk-past-end.png", 0, 0, "its chunk at byte 57 runs past the end", true},
        {"images/cut-before-iend.png", 0, 0, "it ends before its IEND chunk", true},
        // Found making the encoder lose memory: pixels beyond the palette's four colours.
        {"icons/fuzz-palette-index-past-palette.png", 0, 0, "its pixels name colours its palette lacks", false},
    };
    for (const Case& c : cases) {
        const std::string bytes = Fixture(c.file);
        std::string header;
        ASSERT_EQ(TextureCache::CheckHeader(false, bytes, header), !c.byHeader) << c.file << ": " << header;
        int w = 0, h = 0;
        std::string problem, png, why;
        const bool decodes = PngImage::Decode(bytes, w, h, problem);
        const bool cached = PngImage::Reencode(bytes, png, why);
        if (*c.refusal == '\0') {
            ASSERT_TRUE(decodes && cached) << c.file << ": " << problem << why;
            int w2 = 0, h2 = 0;
            EXPECT_TRUE(PngImage::Decode(png, w2, h2, problem)) << c.file << ": " << problem;
            EXPECT_EQ(w, c.w) << c.file;
            EXPECT_EQ(h, c.h) << c.file;
            EXPECT_EQ(w2, c.w) << c.file;
            EXPECT_EQ(h2, c.h) << c.file;
            continue;
        }
        EXPECT_FALSE(decodes) << c.file;
        EXPECT_FALSE(cached) << c.file;
        EXPECT_NE(problem.find(c.refusal), std::string::npos) << c.file << ": " << problem;
        EXPECT_NE(why.find(c.refusal), std::string::npos) << c.file << ": " << why;
    }
}
