#include "support/Command.h"
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
// Runs the game program in a window with the given environment changes; returns its exit code
// and what it printed. `timeout` ends a run that would never stop by itself.
int RunWindowed(const std::string& env, const fs::path& tmp, std::string& out) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env + " XDG_CONFIG_HOME='" +
                            (tmp / "config").string() + "' timeout 60 '" + GLEAMIO_BINARY + "' --data-dir '" +
                            (tmp / "prefs").string() + "' --width 640 --height 360 --seconds 1 2>&1";
    return RunCommand(cmd, out);
}

class NoDisplayTest : public ::testing::Test {
protected:
    fs::path tmp;
    void SetUp() override {
        std::random_device rd;
        tmp = fs::temp_directory_path() / ("gleamio-nodisplay-" + std::to_string(rd()));
        fs::create_directories(tmp);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
};
}  // namespace

TEST_F(NoDisplayTest, AWindowGameWithoutADisplayStopsAndSaysWhy) {
    std::string out;
    const int code = RunWindowed("", tmp, out);
    // A console framebuffer is a real display: then the window opens and this is no test of it.
    if (out.find("video driver: kmsdrm") != std::string::npos) GTEST_SKIP() << out;
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("no display: set DISPLAY or run with --headless"), std::string::npos) << out;
    EXPECT_EQ(out.find("renderer:"), std::string::npos) << "a window was opened for nobody:\n" << out;
}

TEST_F(NoDisplayTest, ADriverThatShowsNothingIsTakenWhenNamed) {
    // As the tests that play in a window without a display do.
    std::string out;
    const int code = RunWindowed("SDL_VIDEODRIVER=dummy", tmp, out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("video driver: dummy"), std::string::npos) << out;
    EXPECT_EQ(out.find("no display"), std::string::npos) << out;
}

// Every start of a window game plays another game, and says which, so it can be played again;
// --seed fixes it, and a headless run keeps its fixed default so that it reproduces.
TEST_F(NoDisplayTest, AWindowGameDrawsAFreshSeedAtEachStartAndLogsIt) {
    auto run = [this](const std::string& args, bool headless) {
        const fs::path report = tmp / "report.json";
        std::string out;
        const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME='") +
                                (tmp / "config").string() + "' timeout 60 '" + GLEAMIO_BINARY + "' " +
                                (headless ? "--headless " : "--width 320 --height 200 ") + "--data-dir '" +
                                (tmp / "prefs").string() + "' --seconds 0.2 --report '" + report.string() + "' " + args + " 2>&1";
        EXPECT_EQ(RunCommand(cmd, out), 0) << out;
        std::string reported;
        RunCommand("grep -o '\"seed\": *[0-9]*' '" + report.string() + "' | grep -o '[0-9]*$'", reported);
        while (!reported.empty() && reported.back() == '\n') reported.pop_back();
        EXPECT_NE(out.find("seed " + reported + "\n"), std::string::npos) << "the log names another seed:\n" << out;
        return reported;
    };
    const std::string first = run("", false), second = run("", false);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(run("--seed 4242", false), "4242");
    EXPECT_EQ(run("", true), "1");
}
