#include <gtest/gtest.h>
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The store on a disk that fills up or turns read-only. Each case runs in a child process with a
// mount namespace of its own, on a small tmpfs made for it, so nothing stays mounted whatever
// happens; the child's failures are its own test's, and its exit code tells the parent.

namespace fs = std::filesystem;

namespace {

constexpr int kCannotMount = 77;
constexpr const char* kSmallDisk = "size=256k";

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool WriteText(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// In the child: a private mount namespace (as root, or as a user through a user namespace of its
// own) with a small tmpfs at `at`.
bool MountSmallDisk(const fs::path& at, std::string& why) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            why = std::string("no mount namespace can be made here: ") + std::strerror(errno);
            return false;
        }
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            why = "the user namespace cannot map this user";
            return false;
        }
    }
    // Nothing mounted here may reach the rest of the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = std::string("mounts cannot be made private: ") + std::strerror(errno);
        return false;
    }
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, kSmallDisk) != 0) {
        why = std::string("a small tmpfs cannot be mounted: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Runs body in a child on a fresh small disk at `at`; returns a reason when this machine cannot
// make one (then nothing ran).
std::string OnSmallDisk(const fs::path& at, const std::function<void()>& body) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string why;
        if (!MountSmallDisk(at, why)) {
            (void)!write(fds[1], why.data(), why.size());
            _exit(kCannotMount);
        }
        Log::SetQuiet(true);
        body();
        PlayerPrefs::Close();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return "";
    }
    std::string why;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0) why.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount) return why.empty() ? "cannot mount" : why;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed (status " << status << ")";
    return "";
}

// Takes every free byte but `leaveKb` kilobytes of the disk at dir.
void Fill(const fs::path& file, size_t leaveKb) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    std::vector<char> chunk(4096, 'x');
    ssize_t n;
    while ((n = write(fd, chunk.data(), chunk.size())) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    // Give back what the case leaves free.
    const off_t size = lseek(fd, 0, SEEK_END);
    ASSERT_EQ(ftruncate(fd, std::max<off_t>(0, size - static_cast<off_t>(leaveKb * 1024))), 0);
    close(fd);
}

class PrefsDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        at_ = fs::temp_directory_path() / ("gleamio-prefsdisk-" + std::to_string(getpid()));
        fs::remove_all(at_);
        fs::create_directories(at_);
        PlayerPrefs::Close();
        Log::SetQuiet(true);
        Log::Clear();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(at_, ec);
    }
    fs::path at_;
};

} // namespace

TEST_F(PrefsDiskTest, AFullDiskStillReadsTheStoreAndKeepsTheWritesUntilThereIsRoom) {
    struct Case {
        const char* name;
        bool fullAtStart;  // else it fills up during play
        size_t freeKb;     // left free: too little for the journal files in every case
        bool roomBeforeClose;
    };
    const Case cases[] = {
        {"full at start", true, 0, true},
        {"24 KB free at start", true, 24, true},
        {"fills up during play", false, 0, true},
        {"still full at exit", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string skip = OnSmallDisk(at_, [&] {
            const fs::path dir = at_ / "gleamio";
            ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
            ASSERT_TRUE(PlayerPrefs::SetInt("Coin", 250));
            ASSERT_TRUE(PlayerPrefs::SetString("UsedSkin", "Skin3"));
            if (c.fullAtStart) {
                PlayerPrefs::Close();
                ASSERT_FALSE(fs::exists(dir / "prefs.sqlite3-wal"));  // a clean exit: the log is gone
            }
            Fill(at_ / "filler", c.freeKb);
            Log::Clear();
            if (c.fullAtStart) {
                ASSERT_TRUE(PlayerPrefs::Open(dir.string())) << Log::Captured();
                EXPECT_TRUE(PlayerPrefs::IsDegraded());
            }
            EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250);
            EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin3");

            EXPECT_FALSE(PlayerPrefs::SetInt("Coin", 300));
            EXPECT_FALSE(PlayerPrefs::SetString("UsedSkin", "Skin4"));
            for (int i = 0; i < 20; ++i) EXPECT_FALSE(PlayerPrefs::SetInt("Key" + std::to_string(i), i));
            EXPECT_TRUE(PlayerPrefs::IsDegraded());
            EXPECT_FALSE(PlayerPrefs::Flush());
            EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 300);
            EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin4");
            EXPECT_EQ(PlayerPrefs::GetInt("Key7", -1), 7);
            // One warning, not one per write.
            EXPECT_EQ(Count(Log::Captured(), "\n"), 1u) << Log::Captured();
            EXPECT_EQ(Count(Log::Captured(), "warning: "), 1u) << Log::Captured();

            if (c.roomBeforeClose) {
                fs::remove(at_ / "filler");
                EXPECT_TRUE(PlayerPrefs::Flush());
                EXPECT_FALSE(PlayerPrefs::IsDegraded());
            } else {
                PlayerPrefs::Close();
                EXPECT_NE(Log::Captured().find("error: preferences: could not write 22 waiting changes"), std::string::npos)
                    << Log::Captured();
                fs::remove(at_ / "filler");
            }
            PlayerPrefs::Close();
            ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
            EXPECT_FALSE(PlayerPrefs::IsDegraded());
            // What could not be written is lost only when the disk stayed full to the end; what
            // was saved before is always there.
            EXPECT_EQ(PlayerPrefs::GetInt("Coin"), c.roomBeforeClose ? 300 : 250);
            EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), c.roomBeforeClose ? "Skin4" : "Skin3");
            EXPECT_EQ(PlayerPrefs::GetInt("Key7", -1), c.roomBeforeClose ? 7 : -1);
            for (const auto& e : fs::directory_iterator(dir))
                EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
        });
        if (!skip.empty()) GTEST_SKIP() << skip;
    }
}

TEST_F(PrefsDiskTest, AGoodStoreOnAReadOnlyMediumIsRead) {
    // On a disk of its own the medium itself turns read-only; where none can be mounted, a user
    // other than root meets a read-only folder and file the same way.
    auto body = [&](const std::function<void(bool)>& readOnly) {
        const fs::path dir = at_ / "gleamio";
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        ASSERT_TRUE(PlayerPrefs::SetInt("Coin", 250));
        ASSERT_TRUE(PlayerPrefs::SetString("UsedSkin", "Skin3"));
        PlayerPrefs::Close();
        readOnly(true);

        Log::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string())) << Log::Captured();
        EXPECT_TRUE(PlayerPrefs::IsDegraded());
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250);
        EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin3");
        EXPECT_EQ(PlayerPrefs::All().size(), 2u);
        EXPECT_FALSE(PlayerPrefs::SetInt("Coin", 300));
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 300);
        EXPECT_FALSE(PlayerPrefs::Flush());
        EXPECT_EQ(Count(Log::Captured(), "\n"), 1u) << Log::Captured();
        EXPECT_NE(Log::Captured().find("warning: preferences: "), std::string::npos) << Log::Captured();
        PlayerPrefs::Close();
        EXPECT_NE(Log::Captured().find("error: preferences: could not write 1 waiting change"), std::string::npos)
            << Log::Captured();

        // Writable again, the store is as it was.
        readOnly(false);
        Log::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        EXPECT_EQ(Log::Captured(), "");
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250);
        EXPECT_TRUE(PlayerPrefs::SetInt("Coin", 300));
    };
    const std::string skip = OnSmallDisk(at_, [&] {
        body([&](bool on) {
            const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
            ASSERT_EQ(mount(nullptr, at_.c_str(), nullptr, flags, kSmallDisk), 0) << std::strerror(errno);
        });
    });
    if (skip.empty()) return;
    if (geteuid() == 0) GTEST_SKIP() << skip << "; and root writes through folder permissions";
    body([&](bool on) {
        const fs::path dir = at_ / "gleamio";
        fs::permissions(dir / PlayerPrefs::kFileName, on ? fs::perms(0444) : fs::perms(0644));
        fs::permissions(dir, on ? fs::perms(0555) : fs::perms(0755));
    });
}
