#include "support/ScriptRunFixture.h"
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// The tutorial as a player pages through it, played by the program from the scripts under
// tests/scripts: live clips of the game with their keys, in light and dark mode, English and
// Japanese.
class TutorialScriptTest : public ScriptRunFixture {
protected:
    int Play(const std::string& script, const std::string& sub) {
        std::filesystem::create_directories(dir / sub);
        const std::string cmd = "cd '" + (dir / sub).string() + "' && '" + GLEAMIO_BINARY +
                                "' --headless --seed 3 --script '" + ScriptPath(script) + "' > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    std::string Bytes(const std::filesystem::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The colour of one pixel of a screenshot, as 0xRRGGBB.
    static uint32_t Pixel(const std::filesystem::path& png, int x, int y) {
        SDL_Surface* s = IMG_Load(png.string().c_str());
        if (!s) return 0xFFFFFFFFu;
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
        SDL_FreeSurface(s);
        if (!rgb) return 0xFFFFFFFFu;
        const uint32_t v = static_cast<const uint32_t*>(rgb->pixels)[static_cast<size_t>(y) * (rgb->pitch / 4) + x] & 0xFFFFFFu;
        SDL_FreeSurface(rgb);
        return v;
    }
    static bool Near(uint32_t c, int r, int g, int b) {
        return std::abs(static_cast<int>(c >> 16 & 255) - r) <= 3 && std::abs(static_cast<int>(c >> 8 & 255) - g) <= 3 &&
               std::abs(static_cast<int>(c & 255) - b) <= 3;
    }
};

TEST_F(TutorialScriptTest, TheFirstPlayPagesThroughLiveClipsAndGoesOnToTheMatch) {
    ASSERT_EQ(Play("tutorial_pages.txt", "a"), 0) << Bytes(dir / "a/out.txt");
    const char* shots[] = {"tutorial-steer.png", "tutorial-boost.png", "tutorial-bomb.png", "tutorial-pause.png"};
    for (const char* shot : shots) ExpectPicture(dir / "a" / shot);
    // The clips are the game played from a seed: a second run shows exactly the same pictures.
    ASSERT_EQ(Play("tutorial_pages.txt", "b"), 0) << Bytes(dir / "b/out.txt");
    for (const char* shot : shots) EXPECT_EQ(Bytes(dir / "a" / shot), Bytes(dir / "b" / shot)) << shot;
    // The clip's floor is the light arena's.
    EXPECT_TRUE(Near(Pixel(dir / "a/tutorial-steer.png", 330, 165), 242, 245, 251)) << std::hex << Pixel(dir / "a/tutorial-steer.png", 330, 165);
}

TEST_F(TutorialScriptTest, InDarkModeAndJapaneseTheClipsFloorIsTheDarkArenasAndTheKeysKeepTheirNames) {
    ASSERT_EQ(Play("tutorial_dark_japanese.txt", "a"), 0) << Bytes(dir / "a/out.txt");
    for (const char* shot : {"tutorial-steer-dark-ja.png", "tutorial-boost-dark-ja.png", "tutorial-bomb-dark-ja.png",
                             "tutorial-pause-dark-ja.png"})
        ExpectPicture(dir / "a" / shot);
    EXPECT_TRUE(Near(Pixel(dir / "a/tutorial-steer-dark-ja.png", 330, 165), 23, 26, 36)) << std::hex << Pixel(dir / "a/tutorial-steer-dark-ja.png", 330, 165);
}
