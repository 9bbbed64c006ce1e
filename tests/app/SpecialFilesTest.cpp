#include "support/Command.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

// The game started over a data or config folder where one of its files is a pipe, or a link to
// /dev/zero: the start neither hangs nor runs out of memory, the thing is moved aside, and the
// game writes its file anew. (`timeout` ends a run that would hang; that is the failure.)
namespace {
class SpecialFilesTest : public ::testing::Test {
protected:
    fs::path tmp;
    void SetUp() override {
        std::random_device rd;
        tmp = fs::temp_directory_path() / ("gleamio-special-" + std::to_string(rd()));
        fs::create_directories(tmp / "prefs");
        fs::create_directories(tmp / "config/gleamio");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    static void Plant(const fs::path& p, bool fifo) {
        if (fifo)
            ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", p);
    }
    int MovedAside(const fs::path& folder) const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().find(".damaged-") != std::string::npos;
        return n;
    }
};

TEST_F(SpecialFilesTest, ADataFileThatIsAPipeOrADeviceIsMovedAsideAndWrittenAnew) {
    for (const char* file : {"notifications.json", "analytics.jsonl", "gameservices.sqlite3"})
        for (bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(file) + (fifo ? " as a pipe" : " as a link to /dev/zero"));
            const fs::path data = tmp / (std::string(file) + (fifo ? "-fifo" : "-zero"));
            fs::create_directories(data);
            Plant(data / file, fifo);
            std::string out;
            // A first start on the day's bonus schedules its reminder: the notifications are written.
            const int code = RunCommand("timeout 60 '" + std::string(GLEAMIO_BINARY) + "' --headless --seconds 5 --data-dir '" +
                                            data.string() + "' 2>&1", out);
            EXPECT_EQ(code, 0) << out;
            EXPECT_EQ(MovedAside(data), 1) << out;
            EXPECT_NE(out.find("was not a regular file; moved it to"), std::string::npos) << out;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / file))) << out;
        }
}

TEST_F(SpecialFilesTest, AWindowFileThatIsAPipeOrADeviceIsMovedAsideAndWrittenAnew) {
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a pipe" : "a link to /dev/zero");
        const fs::path window = tmp / "config/gleamio/window.json";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(tmp / "config/gleamio")) fs::remove(e.path(), ec);
        Plant(window, fifo);
        std::string out;
        const int code = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME='" +
                                        (tmp / "config").string() + "' timeout 60 '" + GLEAMIO_BINARY + "' --data-dir '" +
                                        (tmp / "prefs").string() + "' --seconds 0.5 2>&1", out);
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(MovedAside(tmp / "config/gleamio"), 1) << out;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(window))) << out;
    }
}
}  // namespace
