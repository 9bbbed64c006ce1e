#include "support/Command.h"
#include <gtest/gtest.h>
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// One game per data folder: two games on one folder would overwrite each other's progress.

namespace fs = std::filesystem;

namespace {

// Runs the game program with env settings before it; returns its exit code and what it printed.
int RunGame(const std::string& env, const std::string& args, std::string& out) {
    const std::string cmd = "env " + env + " " + std::string(GLEAMIO_BINARY) + " " + args + " 2>&1";
    return RunCommand(cmd, out);
}

// A game in another process that holds its data folder until it is killed.
class OtherGame {
public:
    explicit OtherGame(const fs::path& dir) {
        int ready[2];
        if (pipe(ready) != 0) return;
        fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            Log::SetQuiet(true);
            const char ok = PlayerPrefs::Open(dir.string()) && PlayerPrefs::SetInt("Coin", 250) ? 'y' : 'n';
            (void)!write(ready[1], &ok, 1);
            for (;;) pause();
        }
        close(ready[1]);
        char ok = 0;
        while (read(ready[0], &ok, 1) < 0 && errno == EINTR) {
        }
        close(ready[0]);
        started_ = ok == 'y';
    }
    ~OtherGame() { Kill(); }
    bool started() const { return started_; }
    // As a crash would end it: the lock goes with the process.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

class PrefsFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gleamio-prefslock-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        PlayerPrefs::Close();
        Log::SetQuiet(true);
        Log::Clear();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

} // namespace

TEST_F(PrefsFolderLockTest, ASecondGameOnTheSameFolderIsRefusedUntilTheFirstEnds) {
    const fs::path data = dir_ / "data", other = dir_ / "other";
    OtherGame first(data);
    ASSERT_TRUE(first.started());

    EXPECT_FALSE(PlayerPrefs::Open(data.string()));
    EXPECT_TRUE(PlayerPrefs::FolderInUse());
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::SetInt("Coin", 1));
    PlayerPrefs::Close();

    // The program says so and stops, headless or in a window, before it touches anything.
    struct Run {
        const char* name;
        std::string args;
    };
    const Run runs[] = {
        {"headless", "--headless --frames 1"},
        {"window", "--seconds 0.1"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        std::string out;
        const std::string env = "SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME=" + (dir_ / "config").string();
        EXPECT_EQ(RunGame(env, r.args + " --data-dir " + data.string(), out), 2) << out;
        EXPECT_NE(out.find("another Gleam.io is using " + data.string()), std::string::npos) << out;
    }

    // Another folder is another player's: that one is free.
    ASSERT_TRUE(PlayerPrefs::Open(other.string()));
    EXPECT_FALSE(PlayerPrefs::FolderInUse());
    PlayerPrefs::Close();

    first.Kill();
    ASSERT_TRUE(PlayerPrefs::Open(data.string()));
    EXPECT_FALSE(PlayerPrefs::FolderInUse());
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250);
    EXPECT_EQ(Log::Captured().find("error: "), std::string::npos) << Log::Captured();
}
