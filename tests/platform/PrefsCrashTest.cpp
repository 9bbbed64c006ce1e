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
// write it had seen committed must be in the store, and the file must be sound. In some rounds
// another program holds the store's write lock for a while: the writes made meanwhile wait in
// memory, are not confirmed, and are committed together once the lock goes, with the kill often
// landing in that commit.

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

// One record per confirmed write, or per write left waiting; smaller than PIPE_BUF, so a
// write(2) of it is atomic.
struct Confirmation {
    uint32_t index;
    uint32_t check;  // ~index, or ~index ^ kWaitingTag: a torn or stray record passes for neither
};
constexpr uint32_t kWaitingTag = 0x5a5a0000u;

void SendAll(int fd, const Confirmation& c) {
    ssize_t n;
    do n = write(fd, &c, sizeof c);
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof c)) _exit(kWriterFailed);
}

// The child's whole life: write, confirm, repeat until killed. A write is confirmed once its last
// Set reports it committed, which also commits everything that waited before it. It never
// returns into the test framework, and reports any failure only by its exit code.
[[noreturn]] void RunWriter(const std::string& dir, int fd, bool locked) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a parent that died mid-round
    try {
        if (!PlayerPrefs::Open(dir) || !Log::Captured().empty()) _exit(kWriterFailed);
        uint32_t unconfirmed = 0;
        for (uint32_t i = 0; i < kMaxWrites; ++i) {
            bool committed = PlayerPrefs::SetInt(IntKey(i), IntValue(i));
            if (HasText(i)) committed = PlayerPrefs::SetString(TextKey(i), TextValue(i));
            // Without a lock in the way nothing may wait or be logged; with one, waiting is expected.
            if (!locked && (!committed || !Log::Captured().empty())) _exit(kWriterFailed);
            if (Log::Captured().find("error: ") != std::string::npos) _exit(kWriterFailed);
            if (!committed) {
                SendAll(fd, Confirmation{i, ~i ^ kWaitingTag});
                // A game makes a few writes a second, not thousands: keep what waits to a few hundred.
                usleep(50);
                continue;
            }
            for (; unconfirmed <= i; ++unconfirmed) SendAll(fd, Confirmation{unconfirmed, ~unconfirmed});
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
    // Writes reported waiting, and one past the last of them.
    uint32_t waiting() const { return waiting_; }
    uint32_t waitingEnd() const { return waitingEnd_; }
    bool outOfOrder() const { return outOfOrder_; }
    size_t leftoverBytes() const { return bytes_.size(); }

private:
    void Parse() {
        size_t at = 0;
        for (; bytes_.size() - at >= sizeof(Confirmation); at += sizeof(Confirmation)) {
            Confirmation c;
            std::memcpy(&c, bytes_.data() + at, sizeof c);
            if (!outOfOrder_ && c.check == (~c.index ^ kWaitingTag) && c.index >= count_ && c.index >= waitingEnd_) {
                ++waiting_;
                waitingEnd_ = c.index + 1;
            } else if (outOfOrder_ || c.index != count_ || c.check != ~c.index) {
                outOfOrder_ = true;
            } else {
                ++count_;
            }
        }
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    int fd_;
    std::vector<char> bytes_;
    uint32_t count_ = 0;
    uint32_t waiting_ = 0;
    uint32_t waitingEnd_ = 0;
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
    // anywhere inside the write that follows. A round with a lock takes the store's write lock
    // once `lockAt` writes are confirmed and gives it back once `waitingBeforeRelease` writes were
    // left waiting; stopAt then counts from the confirmations seen at that moment.
    struct KillPlan {
        uint32_t stopAt;
        Clock::duration after;
        bool lock = false;
        uint32_t lockAt = 0;
        uint32_t waitingBeforeRelease = 0;
    };

    // What a round saw of its writer.
    struct Seen {
        uint32_t confirmed = 0;
        uint32_t waitingEnd = 0;  // one past the last write reported waiting
    };

    // Starts a writer in dir and kills it as planned.
    void KillWriter(const fs::path& dir, const KillPlan& plan, Seen& seen) {
        seen = Seen{};
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0) << std::strerror(errno);
        Log::Clear();  // the writer treats any log line as a failed write
        const auto start = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            RunWriter(dir.string(), fds[1], plan.lock);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            FAIL() << "fork: " << std::strerror(errno);
        }
        fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);

        ConfirmationReader reader(fds[0]);
        bool open = true;
        // Reads records until the deadline or until done() holds.
        auto readUntil = [&](Clock::time_point deadline, auto done) {
            while (open && !done() && !reader.outOfOrder()) {
                const auto left = deadline - Clock::now();
                if (left <= Clock::duration::zero()) return;
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
                pollfd p{fds[0], POLLIN, 0};
                if (ppoll(&p, 1, &wait, nullptr) > 0) open = reader.Drain();  // a writer that died gives end-of-file
            }
        };
        auto confirmedAtLeast = [&](uint32_t n) { return [&reader, n] { return reader.count() >= n; }; };
        uint32_t stopAt = plan.stopAt;
        bool lockTaken = false;
        if (plan.lock) {
            // Another program's write transaction, as a backup tool or a database browser holds.
            readUntil(start + kReachLimit, confirmedAtLeast(plan.lockAt));
            sqlite3* other = nullptr;
            const std::string file = (dir / PlayerPrefs::kFileName).string();
            if (sqlite3_open(file.c_str(), &other) == SQLITE_OK) {
                // The writer commits back to back: try often, or it may keep the lock for long.
                sqlite3_busy_handler(other, [](void*, int tries) { return tries < 200000 && usleep(20) == 0 ? 1 : 0; }, nullptr);
                lockTaken = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
                const uint32_t enough = reader.waiting() + plan.waitingBeforeRelease;
                if (lockTaken) readUntil(Clock::now() + kReachLimit, [&] { return reader.waiting() >= enough; });
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            sqlite3_close(other);
            stopAt += reader.count();
        }
        // A writer that stalls for this long is killed where it is; the round still checks the store.
        readUntil(Clock::now() + kReachLimit, confirmedAtLeast(stopAt));
        const auto reached = stopAt == 0 ? start : Clock::now();
        readUntil(reached + plan.after, [] { return false; });
        kill(pid, SIGKILL);
        int status = 0;
        const bool reaped = Reap(pid, status);
        if (!reaped) kill(pid, SIGKILL);
        // Records written before the kill are still in the pipe.
        reader.Drain();
        close(fds[0]);
        seen.confirmed = reader.count();
        seen.waitingEnd = reader.waitingEnd();

        ASSERT_TRUE(reaped) << "the writer did not end";
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && seen.confirmed == kMaxWrites;
        ASSERT_TRUE(killed || finished) << "writer " << DescribeStatus(status) << " after " << seen.confirmed << " writes";
        ASSERT_FALSE(reader.outOfOrder()) << "a confirmation arrived out of sequence after " << seen.confirmed;
        ASSERT_EQ(reader.leftoverBytes(), 0u) << "a torn confirmation";
        if (plan.lock) {
            ASSERT_TRUE(lockTaken) << "the other program never got the write lock";
            ASSERT_GE(reader.waiting(), plan.waitingBeforeRelease) << "no write waited for the lock";
        }
    }

    // The writes' values in the order they were made: an int per write, and a text every 7th.
    struct Item {
        uint32_t write;
        bool text;
    };

    // Commits are whole and in order, so what landed is a prefix of the items made: it holds every
    // confirmed write with its value (the writes in flight at the kill may or may not be in it),
    // nothing else exists, and the file passes SQLite's own check.
    void CheckStore(const fs::path& dir, const Seen& seen) {
        Log::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string())) << Log::Captured();
        // Beyond the last write the writer reported, a few more were never made at all.
        const uint32_t madeAtMost = std::max(seen.confirmed, seen.waitingEnd) + 1;
        std::vector<Item> items;
        for (uint32_t i = 0; i < madeAtMost + 8; ++i) {
            items.push_back({i, false});
            if (HasText(i)) items.push_back({i, true});
        }
        uint64_t rows = 0;
        bool gap = false;
        for (const Item& it : items) {
            const std::string key = it.text ? TextKey(it.write) : IntKey(it.write);
            const bool there = PlayerPrefs::HasKey(key);
            if (it.write < seen.confirmed) {
                ASSERT_TRUE(there) << "confirmed write " << it.write << " of " << seen.confirmed << " lost (" << key << ")";
            }
            if (there && gap) {
                ADD_FAILURE() << key << " exists after an earlier write that is missing"
                              << (it.write >= madeAtMost ? ", and it was never made" : "");
                return;
            }
            if (!there) {
                gap = true;
                continue;
            }
            ++rows;
            if (it.text) {
                const std::string text = PlayerPrefs::GetString(key, kAbsentText);
                ASSERT_TRUE(text == TextValue(it.write)) << key << " holds " << Shorten(text) << ", wrote "
                                                         << Shorten(TextValue(it.write));
            } else {
                ASSERT_EQ(PlayerPrefs::GetInt(key, kAbsentInt), IntValue(it.write)) << key;
            }
        }
        // A store judged damaged would have been moved aside with a warning: none may appear.
        EXPECT_EQ(Log::Captured(), "");
        PlayerPrefs::Close();

        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name == PlayerPrefs::kLockFileName) continue;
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
    int rounds = 0, emptyRounds = 0, lockRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Most rounds kill anywhere in the first 200 writes; every fourth stops at the first few
        // confirmations, and every fourth goes by the clock alone, 0.5 to 5 ms after the fork, so
        // the kill also lands in the open and the very first write. Every tenth round another
        // program holds the write lock for a while first; its kill comes within a few writes
        // after the lock goes, often inside the commit of everything that waited.
        KillPlan plan{};
        std::string when;
        if (round % 10 == 4) {
            plan = {static_cast<uint32_t>(rng() % 3), std::chrono::microseconds(rng() % 1001)};
            plan.lock = true;
            plan.lockAt = 1 + rng() % 50;
            plan.waitingBeforeRelease = 1 + rng() % 40;
            when = "lock after " + std::to_string(plan.lockAt) + " confirmed writes until " +
                   std::to_string(plan.waitingBeforeRelease) + " wait, kill " +
                   std::to_string(plan.after / std::chrono::microseconds(1)) + " us after " +
                   std::to_string(plan.stopAt) + " more are confirmed";
        } else if (round % 4 == 3) {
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
        Seen seen;
        KillWriter(dir.path, plan, seen);
        if (HasFatalFailure()) return;
        CheckStore(dir.path, seen);
        if (HasFatalFailure() || HasFailure()) return;

        total += seen.confirmed;
        most = std::max(most, seen.confirmed);
        emptyRounds += seen.confirmed == 0;
        lockRounds += plan.lock;
        ++rounds;
    }
    std::printf("[          ] %d kills (%d behind a lock), %llu confirmed writes checked (most in one round %u, %d rounds with none)\n",
                rounds, lockRounds, static_cast<unsigned long long>(total), most, emptyRounds);
    RecordProperty("confirmed_writes", std::to_string(total));
    EXPECT_GE(most, kManyWrites) << "no round got far enough into writing to test much";
}
