#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A headless run that names no preference folder keeps its preferences in a gleamio-run-*
// folder of the temporary folder, here one of the test's own (TMPDIR).
class RunFolderTest : public ::testing::Test {
protected:
    fs::path tmp;
    void SetUp() override {
        std::random_device rd;
        tmp = fs::temp_directory_path() / ("gleamio-runfolders-" + std::to_string(rd()));
        fs::create_directories(tmp);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    std::set<std::string> RunFolders() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(tmp))
            if (e.path().filename().string().rfind("gleamio-run-", 0) == 0) out.insert(e.path().filename().string());
        return out;
    }
    // Starts the game headless, taking script commands from a pipe; returns its process id.
    pid_t Start(int& commands) const {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[0], 0);
            close(fds[0]);
            close(fds[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            setenv("TMPDIR", tmp.c_str(), 1);
            const std::string data = std::string(GLEAMIO_SOURCE_DIR) + "/data";
            execl(GLEAMIO_BINARY, GLEAMIO_BINARY, "--headless", "--script", "-", "--game-data", data.c_str(), nullptr);
            _exit(127);
        }
        close(fds[0]);
        commands = fds[1];
        return pid;
    }
    // Waits (boundedly) for the running game to make its folder.
    fs::path WaitForFolder() const {
        for (int i = 0; i < 3000; ++i) {
            for (const auto& e : fs::directory_iterator(tmp))
                if (e.path().filename().string().rfind("gleamio-run-", 0) == 0 && fs::exists(e.path() / "run.lock"))
                    return e.path();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    static bool Locked(const fs::path& dir) {
        const int fd = open((dir / "run.lock").c_str(), O_RDWR);
        if (fd < 0) return false;
        const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        return locked;
    }
    static void Age(const fs::path& dir, std::chrono::hours by) {
        fs::last_write_time(dir, fs::file_time_type::clock::now() - by);
    }
};
}  // namespace

// While a run uses its folder the folder's lock is held; a run that is killed leaves the folder,
// and the next start removes it once it is a day old and unlocked, but never a folder still in
// use, a recent one, or anything that is not such a folder.
TEST_F(RunFolderTest, AKilledRunsFolderIsRemovedByALaterStartOnceStale) {
    int commands = -1;
    const pid_t pid = Start(commands);
    ASSERT_GT(pid, 0);
    const fs::path killed = WaitForFolder();
    ASSERT_FALSE(killed.empty());
    EXPECT_TRUE(Locked(killed));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(commands);
    ASSERT_TRUE(fs::exists(killed));
    EXPECT_FALSE(Locked(killed));

    // Beside it: a stale folder still locked by a live run (this test), a recent one, a stale
    // one from before lock files, a stale link to a folder, and a stale plain file.
    fs::create_directories(tmp / "gleamio-run-inuse");
    const int held = open((tmp / "gleamio-run-inuse/run.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    fs::create_directories(tmp / "gleamio-run-recent");
    fs::create_directories(tmp / "gleamio-run-nolock");
    fs::create_directories(tmp / "elsewhere/keep");
    fs::create_directory_symlink(tmp / "elsewhere", tmp / "gleamio-run-link");
    std::ofstream(tmp / "gleamio-run-file") << "not a folder";
    for (const char* d : {"gleamio-run-inuse", "gleamio-run-nolock", "elsewhere"}) Age(tmp / d, std::chrono::hours(30));
    Age(killed, std::chrono::hours(25));
    Age(tmp / "gleamio-run-recent", std::chrono::hours(23));

    const std::string cmd = "TMPDIR='" + tmp.string() + "' " + GLEAMIO_BINARY + " --headless --frames 1 --game-data '" +
                            GLEAMIO_SOURCE_DIR + "/data' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    close(held);
    EXPECT_EQ(RunFolders(), (std::set<std::string>{"gleamio-run-inuse", "gleamio-run-recent", "gleamio-run-link",
                                                   "gleamio-run-file"}));
    EXPECT_TRUE(fs::exists(tmp / "elsewhere/keep"));
}
