/*
 * Loads clips from disk and checks their pictures, their timing and the reasons given for refusal.
 * The first test reads shipped clips, maps times to frames and then drives the play head through
 * play, advance and stop. The second writes damaged or foreign files into a temporary folder and
 * checks that each is turned down with its own message. The fixture makes that folder before each
 * test and removes it afterwards.
 */
#include "platform/VideoClip.h"
#include <SDL.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

// The tutorial's clip player over the real clips the game ships, and files it must refuse.
class VideoClipTest : public ::testing::Test {
protected:
    fs::path tmp;
    void SetUp() override {
        // A random number in the name keeps test processes running side by side out of each
        // other's folder.
        std::random_device rd;
        tmp = fs::temp_directory_path() / ("gleamio-clip-" + std::to_string(rd()));
        fs::create_directories(tmp);
    }
    void TearDown() override {
        // With an error code remove_all reports a failed deletion there instead of throwing, so
        // cleaning up cannot fail a test.
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    static std::string Shipped(const char* name) { return std::string(GLEAMIO_SOURCE_DIR) + "/assets/clips/" + name; }
    // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the
    // end of its statement, so the file is complete before its path is returned.
    std::string Write(const char* name, const std::string& bytes) {
        const fs::path p = tmp / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
};

TEST_F(VideoClipTest, AShippedClipLoadsAndItsPlayHeadLoops) {
    for (const char* name : {"tutorial_move.gif", "tutorial_boost.gif", "tutorial_bomb.gif"}) {
        VideoClip clip;
        std::string problem;
        ASSERT_TRUE(clip.Load(Shipped(name), problem)) << name << ": " << problem;
        EXPECT_GE(clip.frameCount(), 10) << name;
        EXPECT_GT(clip.width(), clip.height()) << name;  // wide, as the screen is
        for (int i = 0; i < clip.frameCount(); ++i) {
            ASSERT_NE(clip.frame(i), nullptr);
            EXPECT_EQ(clip.frame(i)->w, clip.width());
        }
        EXPECT_EQ(clip.frame(clip.frameCount()), nullptr);
    }
    VideoClip clip;
    std::string problem;
    ASSERT_TRUE(clip.Load(Shipped("tutorial_move.gif"), problem));
    // The maker writes a tenth of a second per picture.
    const int n = clip.frameCount();
    EXPECT_NEAR(clip.duration(), n * 0.1, 1e-9);
    // A time on a boundary belongs to the next picture, so 0.099 gives 0 and 0.1 gives 1. Times
    // before the start stay on the first picture, and those past the end wrap: a loop plus 0.25 s
    // lands on picture 2.
    const struct {
        double at;
        int frame;
    } cases[] = {{-1.0, 0}, {0.0, 0}, {0.099, 0}, {0.1, 1}, {0.35, 3}, {n * 0.1 - 0.01, n - 1}, {n * 0.1 + 0.25, 2}};
    for (const auto& c : cases) EXPECT_EQ(clip.FrameAt(c.at), c.frame) << c.at;

    // Only a playing clip moves on; stopping rewinds it.
    clip.Advance(0.35);
    EXPECT_EQ(clip.currentFrame(), 0);
    clip.Play();
    clip.Advance(0.35);
    EXPECT_EQ(clip.currentFrame(), 3);
    clip.Advance(n * 0.1);  // a whole loop later: the same picture
    EXPECT_EQ(clip.currentFrame(), 3);
    clip.Stop();
    EXPECT_FALSE(clip.isPlaying());
    EXPECT_EQ(clip.currentFrame(), 0);
    clip.Play();
    EXPECT_EQ(clip.position(), 0.0);
}

TEST_F(VideoClipTest, WhatIsNotASmallGifIsRefusedAndLeavesTheClipEmpty) {
    std::string gif;
    {
        std::ifstream in(Shipped("tutorial_bomb.gif"), std::ios::binary);
        gif.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The edits below touch bytes 6 and 7 and cut the file after 40 bytes, so it has to be longer
    // than that.
    ASSERT_GT(gif.size(), 100u);
    std::string huge = gif;
    // A GIF stores its width in these two bytes, low byte first: 0x88 + 0x13 * 256 = 136 + 4864 =
    // 5000.
    huge[6] = static_cast<char>(0x88), huge[7] = static_cast<char>(0x13);  // 5000 pixels wide
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {
        {Write("png.gif", "\x89PNG\r\n\x1a\n" + std::string(64, '\0')), "is not a GIF"},
        {Write("huge.gif", huge), "declares a picture of 5000 x"},
        {Write("cut.gif", gif.substr(0, 40)), "cannot be decoded"},
        {Write("empty.gif", ""), "is not a GIF"},
        {(tmp / "missing.gif").string(), "cannot be read"},
        {tmp.string(), "is a folder"},
    };
    for (const auto& c : cases) {
        VideoClip clip;
        std::string problem;
        // A good clip is loaded first, so the checks below prove that a refused load drops the old
        // pictures too.
        ASSERT_TRUE(clip.Load(Shipped("tutorial_move.gif"), problem));
        EXPECT_FALSE(clip.Load(c.path, problem)) << c.path;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
        EXPECT_FALSE(clip.loaded());
        EXPECT_EQ(clip.frameCount(), 0);
        EXPECT_EQ(clip.frame(0), nullptr);
        EXPECT_EQ(clip.FrameAt(1.0), 0);
    }
}
