#include <gtest/gtest.h>
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <sqlite3.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

// A writer process is killed at a random moment while it saves preferences; afterwards every
// write it had seen return must be in the store, and the file must be sound.

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 100;
constexpr uint32_t kMaxWrites = 200000;  // a writer the parent never kills still ends
constexpr uint32_t kManyWrites = 30;     // some round must get this far for the test to mean much
constexpr int kWriterFailed = 3;
constexpr auto kReachLimit = std::chrono::seconds(20);  // time a writer gets to reach a round's kill point
constexpr int32_t kAbsentInt = std::numeric_limits<int32_t>::min();
const std::string kAbsentText = "<absent>";

// Write i stores an int under IntKey(i) and, every 7th write, a text under TextKey(i).
std::string IntKey(uint32_t i) { return "Key" + std::to_string(i); }
std::string TextKey(uint32_t i) { return "Text" + std::to_string(i); }
bool HasText(uint32_t i) { return i % 7 == 0; }
// Spread over the whole range, never the default 0 or the absent marker.
int32_t IntValue(uint32_t i) { return static_cast<int32_t>((i * 2654435761u) ^ 0x5bd1e995u); }
// Up to a few pages long, so some rows spill into overflow pages and commits write several frames.
std::string TextValue(uint32_t i) {
    return "entry " + std::to_string(i) + ":" + std::string((i * 611u) % 9000u, static_cast<char>('a' + i % 26));
}

// Texts run to kilobytes: a failure shows their start and length, not all of them.
std::string Shorten(const std::string& text) {
    return '"' + text.substr(0, 24) + (text.size() > 24 ? "...\" (" : "\" (") + std::to_string(text.size()) + " bytes)";
}

// One record per confirmed write; smaller than PIPE_BUF, so a write(2) of it is atomic.
struct Confirmation {
    uint32_t index;
    uint32_t check;  // ~index: a torn or stray record cannot pass for a confirmation
};

void SendAll(int fd, const Confirmation& c) {
    ssize_t n;
    do n = write(fd, &c, sizeof c);
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof c)) _exit(kWriterFailed);
}

// The child's whole life: write, confirm, repeat until killed. It never returns into the test
// framework, and reports any failure only by its exit code.
[[noreturn]] void RunWriter(const std::string& dir, int fd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a parent that died mid-round
    try {
        if (!PlayerPrefs::Open(dir) || !Log::Captured().empty()) _exit(kWriterFailed);
        for (uint32_t i = 0; i < kMaxWrites; ++i) {
            PlayerPrefs::SetInt(IntKey(i), IntValue(i));
            if (HasText(i)) PlayerPrefs::SetString(TextKey(i), TextValue(i));
            // A failed write is logged, not thrown: any log line means it did not commit.
            if (!Log::Captured().empty()) _exit(kWriterFailed);
            SendAll(fd, Confirmation{i, ~i});
        }
        PlayerPrefs::Close();
    } catch (...) {
        _exit(kWriterFailed);
    }
    _exit(0);
}

// Collects confirmations from the non-blocking read end. Records arrive whole, but one read can
// end in the middle of one, so bytes are kept until a record is complete.
class ConfirmationReader {
public:
    explicit ConfirmationReader(int fd) : fd_(fd) {}

    // Reads everything available; false once the writer's end is closed and all is read.
    bool Drain() {
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                bytes_.insert(bytes_.end(), chunk, chunk + n);
                Parse();
                continue;
            }
            if (n == 0) return false;
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }
    uint32_t count() const { return count_; }
    bool outOfOrder() const { return outOfOrder_; }
    size_t leftoverBytes() const { return bytes_.size(); }

private:
    void Parse() {
        size_t at = 0;
        for (; bytes_.size() - at >= sizeof(Confirmation); at += sizeof(Confirmation)) {
            Confirmation c;
            std::memcpy(&c, bytes_.data() + at, sizeof c);
            if (outOfOrder_ || c.index != count_ || c.check != ~c.index)
                outOfOrder_ = true;
            else
                ++count_;
        }
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    int fd_;
    std::vector<char> bytes_;
    uint32_t count_ = 0;
    bool outOfOrder_ = false;
};

// SIGKILL cannot be caught, so the child goes at once; the bound turns a stuck child into a
// failure instead of a hung test.
bool Reap(pid_t pid, int& status) {
    const auto limit = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return false;
        if (Clock::now() > limit) return false;
        usleep(500);
    }
}

std::string DescribeStatus(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

// Runs sql and returns its first row's first column as text ("" when there is no row).
std::string FirstText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return out;
}

struct TempDir {
    fs::path path;
    explicit TempDir(int round) {
        path = fs::temp_directory_path() /
               ("gleamio-prefscrash-" + std::to_string(getpid()) + "-" + std::to_string(round));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

class PrefsCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Close();
        Log::SetQuiet(true);
        Log::Clear();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Log::SetQuiet(false);
        Log::Clear();
    }

    // When a round kills its writer: `after` past the moment `stopAt` writes are confirmed (past
    // the fork when stopAt is 0). Counting confirmations instead of time puts the kill as deep
    // into the writes on a loaded machine as on an idle one; the short extra wait lands it
    // anywhere inside the write that follows.
    struct KillPlan {
        uint32_t stopAt;
        Clock::duration after;
    };

    // Starts a writer in dir and kills it as planned. Returns the number of confirmed writes in
    // confirmed.
    void KillWriter(const fs::path& dir, const KillPlan& plan, uint32_t& confirmed) {
        confirmed = 0;
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0) << std::strerror(errno);
        Log::Clear();  // the writer treats any log line as a failed write
        const auto start = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            RunWriter(dir.string(), fds[1]);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            FAIL() << "fork: " << std::strerror(errno);
        }
        fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);

        ConfirmationReader reader(fds[0]);
        bool open = true;
        // Reads confirmations until the deadline or until the stop condition holds.
        auto readUntil = [&](Clock::time_point deadline, uint32_t enough) {
            while (open && reader.count() < enough && !reader.outOfOrder()) {
                const auto left = deadline - Clock::now();
                if (left <= Clock::duration::zero()) return;
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
                pollfd p{fds[0], POLLIN, 0};
                if (ppoll(&p, 1, &wait, nullptr) > 0) open = reader.Drain();  // a writer that died gives end-of-file
            }
        };
        // A writer that stalls for this long is killed where it is; the round still checks the store.
        readUntil(start + kReachLimit, plan.stopAt);
        const auto reached = plan.stopAt == 0 ? start : Clock::now();
        readUntil(reached + plan.after, std::numeric_limits<uint32_t>::max());
        kill(pid, SIGKILL);
        int status = 0;
        const bool reaped = Reap(pid, status);
        if (!reaped) kill(pid, SIGKILL);
        // Confirmations written before the kill are still in the pipe.
        reader.Drain();
        close(fds[0]);
        confirmed = reader.count();

        ASSERT_TRUE(reaped) << "the writer did not end";
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && confirmed == kMaxWrites;
        ASSERT_TRUE(killed || finished) << "writer " << DescribeStatus(status) << " after " << confirmed << " writes";
        ASSERT_FALSE(reader.outOfOrder()) << "a confirmation arrived out of sequence after " << confirmed;
        ASSERT_EQ(reader.leftoverBytes(), 0u) << "a torn confirmation";
    }

    // Every confirmed write is there with its value; the write in flight at the kill may or may
    // not have committed; nothing else exists, and the file passes SQLite's own check.
    void CheckStore(const fs::path& dir, uint32_t confirmed) {
        Log::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string())) << Log::Captured();
        uint64_t rows = 0;
        for (uint32_t i = 0; i < confirmed; ++i) {
            ASSERT_TRUE(PlayerPrefs::HasKey(IntKey(i))) << "confirmed write " << i << " of " << confirmed << " lost";
            ASSERT_EQ(PlayerPrefs::GetInt(IntKey(i), kAbsentInt), IntValue(i)) << IntKey(i);
            ++rows;
            if (HasText(i)) {
                const std::string text = PlayerPrefs::GetString(TextKey(i), kAbsentText);
                ASSERT_TRUE(text == TextValue(i)) << TextKey(i) << " holds " << Shorten(text) << ", wrote "
                                                  << Shorten(TextValue(i));
                ++rows;
            }
        }
        const uint32_t inFlight = confirmed;
        const bool intLanded = PlayerPrefs::HasKey(IntKey(inFlight));
        if (intLanded) {
            EXPECT_EQ(PlayerPrefs::GetInt(IntKey(inFlight), kAbsentInt), IntValue(inFlight)) << IntKey(inFlight);
            ++rows;
        }
        if (HasText(inFlight) && PlayerPrefs::HasKey(TextKey(inFlight))) {
            EXPECT_TRUE(intLanded) << "the text of write " << inFlight << " committed before its int";
            const std::string text = PlayerPrefs::GetString(TextKey(inFlight), kAbsentText);
            EXPECT_TRUE(text == TextValue(inFlight)) << TextKey(inFlight) << " holds " << Shorten(text);
            ++rows;
        }
        for (uint32_t i = inFlight + 1; i <= inFlight + 8; ++i) {
            EXPECT_FALSE(PlayerPrefs::HasKey(IntKey(i))) << "write " << i << " exists but was never made";
            EXPECT_FALSE(PlayerPrefs::HasKey(TextKey(i))) << "write " << i << " exists but was never made";
        }
        // A store judged damaged would have been moved aside with a warning: none may appear.
        EXPECT_EQ(Log::Captured(), "");
        PlayerPrefs::Close();

        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.rfind(PlayerPrefs::kFileName, 0), 0u) << "unexpected file " << name;
            EXPECT_EQ(name.find("damaged"), std::string::npos) << "unexpected file " << name;
        }

        sqlite3* db = nullptr;
        const std::string file = (dir / PlayerPrefs::kFileName).string();
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        ASSERT_EQ(rc, SQLITE_OK) << sqlite3_errstr(rc);
        EXPECT_EQ(FirstText(db, "PRAGMA integrity_check", rc), "ok");
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        // Rows beyond the expected keys would be writes that were never made.
        EXPECT_EQ(FirstText(db, "SELECT count(*) FROM prefs", rc), std::to_string(rows));
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close_v2(db);
    }
};

} // namespace

TEST_F(PrefsCrashTest, AKillAtAnyMomentLosesNoConfirmedWrite) {
    std::mt19937 rng(0x9e3779b9u);  // fixed seed: a failing round comes back on every run
    uint64_t total = 0;
    uint32_t most = 0;
    int rounds = 0, emptyRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Most rounds kill anywhere in the first 200 writes; every fourth stops at the first few
        // confirmations, and every fourth goes by the clock alone, 0.5 to 5 ms after the fork, so
        // the kill also lands in the open and the very first write.
        KillPlan plan{};
        std::string when;
        if (round % 4 == 3) {
            plan = {0, std::chrono::microseconds(500 + rng() % 4501)};
            when = "kill " + std::to_string(plan.after / std::chrono::microseconds(1)) + " us after the fork";
        } else {
            const uint32_t stopAt = round % 4 == 1 ? 1 + rng() % 3 : 1 + rng() % 200;
            plan = {stopAt, std::chrono::microseconds(rng() % 1001)};
            when = "kill " + std::to_string(plan.after / std::chrono::microseconds(1)) + " us after " +
                   std::to_string(stopAt) + " confirmed writes";
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", " + when);

        TempDir dir(round);
        uint32_t confirmed = 0;
        KillWriter(dir.path, plan, confirmed);
        if (HasFatalFailure()) return;
        CheckStore(dir.path, confirmed);
        if (HasFatalFailure()) return;

        total += confirmed;
        most = std::max(most, confirmed);
        emptyRounds += confirmed == 0;
        ++rounds;
    }
    std::printf("[          ] %d kills, %llu confirmed writes checked (most in one round %u, %d rounds with none)\n",
                rounds, static_cast<unsigned long long>(total), most, emptyRounds);
    RecordProperty("confirmed_writes", std::to_string(total));
    EXPECT_GE(most, kManyWrites) << "no round got far enough into writing to test much";
}
