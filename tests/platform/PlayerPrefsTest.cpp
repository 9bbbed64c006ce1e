/*
 * Checks a key-value settings store kept in an SQLite file, covering plain reads and writes, locks
 * held by other connections, damaged files and colours saved as text. The store is called without
 * an instance, so a test opens it on a folder, writes, then closes and opens it again to show that
 * a value came from the file and not from memory. The fixture gives the test its folder and clears
 * the log, whose captured text is part of what is asserted. Helpers go round the store with raw
 * SQLite or file access to see or change what is on disk. The store must be closed before its
 * folder is deleted.
 */
#include <gtest/gtest.h>
#include "platform/ColorPrefs.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes have left the
// stream's buffer when this returns. The parent folder must already exist, because a failed open
// goes unreported.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Finds the main file of each set moved aside. Its "-wal" and "-shm" companions carry the same
// prefix and are skipped, so one damaged store counts once however many files moved with it. The
// order is whatever the directory gives, and a folder that does not exist throws.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("prefs.sqlite3.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            r.push_back(e.path());
    }
    return r;
}

// The search resumes one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Every test gets its own data folder, removed afterwards.
class PlayerPrefsTest : public ::testing::Test {
protected:
    // The process id and the test's name make the folder unique, so test processes running side by
    // side do not share a store. The folder is only cleared here, not created: Open makes it, and
    // a test that writes files first must create it itself.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised test names contain slashes, which would otherwise split the name into
        // nested folders.
        for (char& ch : name)
            if (ch == '/') ch = '_';
        dir_ = fs::temp_directory_path() / ("gleamio-prefs-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        Log::SetQuiet(true);
        Log::Clear();
    }
    // Close comes first because it may still write waiting changes and holds the files open. The
    // log stays quiet until that is done.
    void TearDown() override {
        PlayerPrefs::Close();
        Log::SetQuiet(false);
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / PlayerPrefs::kFileName; }
    fs::path dir_;
};

// A type of its own gives the colour tests their own suite name, which also goes into the folder
// name, while they keep the same set-up and tear-down.
class ColorPrefsTest : public PlayerPrefsTest {};

} // namespace

TEST_F(PlayerPrefsTest, MissingKeysReadDefaultsAndKeysAreCaseSensitive) {
    // Neither "nested" nor the fixture's folder exists yet, so this also checks that Open creates
    // the whole chain of parents.
    ASSERT_TRUE(PlayerPrefs::Open((dir_ / "nested" / "gleamio").string()));
    EXPECT_TRUE(fs::exists(dir_ / "nested" / "gleamio" / PlayerPrefs::kFileName));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerNickname"), "");
    EXPECT_EQ(PlayerPrefs::GetString("PlayerNickname", "x"), "x");
    EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));

    PlayerPrefs::SetInt("Coin", 5);
    EXPECT_TRUE(PlayerPrefs::HasKey("Coin"));
    EXPECT_FALSE(PlayerPrefs::HasKey("coin"));
    EXPECT_FALSE(PlayerPrefs::HasKey("COIN"));
    EXPECT_EQ(PlayerPrefs::GetInt("coin"), 0);
    EXPECT_EQ(Log::Captured(), "");
}

// The loop body runs twice over the same checks: first against the session that wrote the values,
// then, after the close and open at its end, against what the file gave back.
TEST_F(PlayerPrefsTest, IntsAndStringsRoundTripAndSurviveReopen) {
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"Zero", 0}, {"One", 1}, {"MinusOne", -1}, {"Big", 123456789},
        {"Max", std::numeric_limits<int32_t>::max()}, {"Min", std::numeric_limits<int32_t>::min()},
    };
    // The "Nul" entry passes its length of 3, since a string built from the bare literal would
    // stop after "a" and the embedded zero byte would go untested.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"Empty", ""},
        {"Plain", "Skin0"},
        {"Utf8", "Привет, 世界! Ğüşİ ç 🙂"},
        {"Quotes", "it's \"quoted\" `back` \\slash; --"},
        {"Nul", std::string("a\0b", 3)},
        {"Long", std::string(100000, 'z')},
    };
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetInt("Big", 1);  // overwritten below: the last write wins
    for (const auto& [k, v] : ints) PlayerPrefs::SetInt(k, v);
    for (const auto& [k, v] : strings) PlayerPrefs::SetString(k, v);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same session" : "after reopen");
        // The fallback 42 is none of the stored numbers, so a lost key cannot pass as a match.
        // With the usual default of 0, losing "Zero" would go unnoticed.
        for (const auto& [k, v] : ints) EXPECT_EQ(PlayerPrefs::GetInt(k, 42), v) << k;
        for (const auto& [k, v] : strings) {
            EXPECT_TRUE(PlayerPrefs::HasKey(k)) << k;
            EXPECT_EQ(PlayerPrefs::GetString(k, "default"), v) << k;
        }
        PlayerPrefs::Close();
        EXPECT_FALSE(PlayerPrefs::IsOpen());
        ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    }
    EXPECT_EQ(Log::Captured(), "");
}

// Each entry remembers whether it was written as an int or a string, and nothing is converted on
// reading: the text "5" read as an int gives the fallback 9, not 5. HasKey ignores the kind.
TEST_F(PlayerPrefsTest, ReadingTheOtherKindGivesTheDefault) {
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetString("Text", "5");
    PlayerPrefs::SetInt("Number", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Text", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("Number", "d"), "d");
    EXPECT_TRUE(PlayerPrefs::HasKey("Text"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Number"));

    // A write of the other kind replaces the value and its kind.
    PlayerPrefs::SetInt("Text", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Text"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("Text", "d"), "d");
}

// The copy is taken before Close, because closing can move the write-ahead log into the main file
// and would hide a write that had not reached the disk by itself.
TEST_F(PlayerPrefsTest, EveryWriteIsOnDiskWhenSetReturns) {
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetInt("Coin", 250);
    PlayerPrefs::SetString("UsedSkin", "Skin3");

    // Copy the files as a kill would leave them, while the store is still open.
    const fs::path crash = dir_ / "crash";
    fs::create_directories(crash);
    // The "-shm" index is left out on purpose: SQLite rebuilds it from the log. The log may not
    // exist, hence the check before copying.
    for (const char* suffix : {"", "-wal"}) {
        fs::path from = file();
        from += suffix;
        if (fs::exists(from)) fs::copy_file(from, crash / (std::string(PlayerPrefs::kFileName) + suffix));
    }
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(crash.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250);
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin3");
    EXPECT_TRUE(DamagedCopies(crash).empty());
}

// Two writes are made but one warning is expected, so the warning is given once and not per write.
// The values are gone for good: opening a store afterwards does not bring them back, unlike writes
// that wait behind a lock.
TEST_F(PlayerPrefsTest, WithoutAStoreReadsGiveDefaultsAndWritesAreDroppedWithOneWarning) {
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("Coin", 5);
    PlayerPrefs::SetString("UsedSkin", "Skin2");
    EXPECT_EQ(PlayerPrefs::GetInt("Coin", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));
    EXPECT_EQ(Count(Log::Captured(), "warning: "), 1u) << Log::Captured();

    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));
    EXPECT_FALSE(PlayerPrefs::HasKey("UsedSkin"));
}

// A path below a regular file can never become a folder, so creation fails whatever the user's
// rights are. Reads still answer with the caller's fallback.
TEST_F(PlayerPrefsTest, AFolderThatCannotBeCreatedLeavesNoStore) {
    fs::create_directories(dir_);
    WriteAll(dir_ / "blocker", "a file, not a folder");
    EXPECT_FALSE(PlayerPrefs::Open((dir_ / "blocker" / "data").string()));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::GetInt("Coin", 4), 4);
    EXPECT_NE(Log::Captured().find("error: "), std::string::npos);
}

// Keys must reach SQLite as bound data. "Coi%" and "C_in" would both match "Coin" if keys were
// compared as LIKE patterns, and "?1" looks like a parameter.
TEST_F(PlayerPrefsTest, KeysWithSqlMetacharactersArePlainKeys) {
    const std::vector<std::string> keys = {
        "'); DROP TABLE prefs;--", "\"; DELETE FROM prefs; --", "Coi%", "C_in", "?1", "x' OR '1'='1",
    };
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetInt("Coin", 77);
    // Each key gets its own non-zero number, 1 to 6, so a missing key (0) or two keys sharing a
    // row shows up as a wrong value.
    for (size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetInt(keys[i], static_cast<int32_t>(i) + 1);
    PlayerPrefs::SetString("Name", "'); DROP TABLE prefs;--");

    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 77);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(PlayerPrefs::GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "'); DROP TABLE prefs;--");
    EXPECT_FALSE(PlayerPrefs::HasKey("Coi_"));  // no pattern matching on keys
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    EXPECT_TRUE(DamagedCopies(dir_).empty());
}

namespace {

// Another program's connection to the store, as a backup tool or a database browser would hold.
struct OtherProgram {
    sqlite3* db = nullptr;
    // Opening alone takes no lock. The tests choose the lock through the statements they pass to
    // Run.
    explicit OtherProgram(const fs::path& file) { sqlite3_open(file.string().c_str(), &db); }
    ~OtherProgram() { Quit(); }
    int Run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // Autocommit is off only between BEGIN and the end of a transaction, so ROLLBACK runs just
    // when one is open. Closing the handle also gives up locks kept by exclusive locking mode.
    // Setting db to null lets the destructor call this again harmlessly.
    void Quit() {
        if (db && !sqlite3_get_autocommit(db)) Run("ROLLBACK");
        sqlite3_close(db);
        db = nullptr;
    }
};

// What the file itself holds, read past the game's store.
std::string OnDisk(const fs::path& file, const std::string& key) {
    // Returns "<absent>" when the row is missing and also when the table cannot be read, for
    // example behind a lock. Numbers come back as text, so 10 is compared as "10". The text is
    // copied into out before the statement is finalized, since SQLite owns the buffer and frees it
    // then.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string out = "<absent>";
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

} // namespace

// For each kind of lock, saves Coin as 10, lets the other connection block writing but not
// reading, and writes 20. The store must answer 20 while the file still says 10, then bring the
// file up to date once the lock is released.
TEST_F(PlayerPrefsTest, WritesBlockedByAnotherProgramsLockWaitInMemoryAndAreWrittenWhenItGoes) {
    enum class Then { NextWrite, Flush, Close };
    struct Case {
        const char* name;
        std::vector<const char*> beforeOpen;  // the other program's statements before the game starts
        std::vector<const char*> afterOpen;   // and while it runs
        Then then;                            // what writes the waiting changes once the lock is gone
    };
    // Each lock still lets the game read. In WAL mode a writer does not block readers. With a
    // rollback journal, BEGIN IMMEDIATE takes a reserved lock, which allows reading, and in
    // exclusive locking mode the shared lock from the SELECT is kept, which stops others from
    // committing but not from reading.
    const Case cases[] = {
        {"write transaction, the next write", {}, {"BEGIN EXCLUSIVE"}, Then::NextWrite},
        {"write transaction, a flush", {}, {"BEGIN IMMEDIATE"}, Then::Flush},
        {"write transaction, closing", {}, {"BEGIN IMMEDIATE"}, Then::Close},
        {"rollback journal, reserved at start", {"PRAGMA journal_mode=DELETE", "BEGIN IMMEDIATE"}, {}, Then::Flush},
        {"rollback journal, exclusive locking mode after a read",
         {"PRAGMA journal_mode=DELETE", "PRAGMA locking_mode=EXCLUSIVE", "SELECT count(*) FROM prefs"}, {}, Then::Flush},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dir_ / c.name;
        const fs::path file = dir / PlayerPrefs::kFileName;
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        ASSERT_TRUE(PlayerPrefs::SetInt("Coin", 10));
        PlayerPrefs::Close();

        // Created only after the store is closed, because changing the journal mode needs the file
        // to itself.
        OtherProgram other(file);
        for (const char* sql : c.beforeOpen) ASSERT_EQ(other.Run(sql), SQLITE_OK) << sql;
        Log::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string())) << Log::Captured();
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 10);
        for (const char* sql : c.afterOpen) ASSERT_EQ(other.Run(sql), SQLITE_OK) << sql;

        // False means the value is not on disk yet, not that it is lost: the reads below already
        // see it.
        EXPECT_FALSE(PlayerPrefs::SetInt("Coin", 20));
        EXPECT_FALSE(PlayerPrefs::SetString("UsedSkin", "Skin1"));
        EXPECT_TRUE(PlayerPrefs::IsDegraded());
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 20);
        EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin1");
        EXPECT_TRUE(PlayerPrefs::HasKey("UsedSkin"));
        // Saved and waiting entries are merged by key. Coin is in both and UsedSkin only waits, so
        // the count is 2 and not 3.
        EXPECT_EQ(PlayerPrefs::All().size(), 2u);
        EXPECT_FALSE(PlayerPrefs::Flush());
        EXPECT_EQ(OnDisk(file, "Coin"), "10");
        // One line says so, however many writes wait.
        EXPECT_EQ(Count(Log::Captured(), "\n"), 1u) << Log::Captured();
        EXPECT_EQ(Count(Log::Captured(), "warning: "), 1u) << Log::Captured();

        other.Quit();
        // Any of the three routes must empty the queue. With NextWrite, the new key and the two
        // older changes must all arrive.
        switch (c.then) {
        case Then::NextWrite: EXPECT_TRUE(PlayerPrefs::SetInt("Level", 3)); break;
        case Then::Flush: EXPECT_TRUE(PlayerPrefs::Flush()); break;
        case Then::Close: PlayerPrefs::Close(); break;
        }
        EXPECT_FALSE(PlayerPrefs::IsDegraded());
        EXPECT_EQ(OnDisk(file, "Coin"), "20");
        EXPECT_EQ(OnDisk(file, "UsedSkin"), "Skin1");
        if (c.then == Then::NextWrite) {
            EXPECT_EQ(OnDisk(file, "Level"), "3");
        }
        EXPECT_EQ(Log::Captured().find("error: "), std::string::npos) << Log::Captured();
        PlayerPrefs::Close();
    }
}

// Here the saved values cannot be read, so Open returns false and the store works from memory
// only. Coin reads as 0 although the file holds 250, and anything computed from that 0 must not
// reach the file.
TEST_F(PlayerPrefsTest, AStoreLockedAgainstReadingIsNeverOverwrittenBlindly) {
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    ASSERT_TRUE(PlayerPrefs::SetInt("Coin", 250));
    PlayerPrefs::Close();
    // In exclusive locking mode a WAL store cannot even be read by anyone else.
    OtherProgram other(file());
    ASSERT_EQ(other.Run("PRAGMA locking_mode=EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(other.Run("SELECT count(*) FROM prefs"), SQLITE_OK);

    Log::Clear();
    EXPECT_FALSE(PlayerPrefs::Open(dir_.string()));
    EXPECT_FALSE(PlayerPrefs::FolderInUse());
    EXPECT_TRUE(PlayerPrefs::IsDegraded());
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
    // The session still plays with what it writes...
    EXPECT_FALSE(PlayerPrefs::SetInt("Coin", 5));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 5);
    EXPECT_EQ(Count(Log::Captured(), "\n"), 1u) << Log::Captured();
    // ...but values made from defaults never replace the saved ones, even once the lock is gone.
    other.Quit();
    // The lock is gone by now, so a flush could succeed. It must still refuse, because this
    // session never loaded the saved values.
    EXPECT_FALSE(PlayerPrefs::Flush());
    PlayerPrefs::Close();
    // Exactly one change waits, Coin set to 5, and the log must say that it was given up.
    EXPECT_NE(Log::Captured().find("could not write 1 waiting change"), std::string::npos) << Log::Captured();
    EXPECT_EQ(OnDisk(file(), "Coin"), "250");
    EXPECT_TRUE(DamagedCopies(dir_).empty());
}

TEST_F(PlayerPrefsTest, ABatchCommitsItsWritesTogetherWhenItEnds) {
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    OtherProgram other(file());
    // Counts through a second connection, which sees only committed rows. The store's own reads
    // would include the pending ones. A failed query gives -1, which matches no expected count.
    auto rowsOnDisk = [&] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other.db, "SELECT count(*) FROM prefs", -1, &s, nullptr);
        const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    };
    {
        PlayerPrefs::Batch batch;
        // Inside a batch a write returns false because it is not on disk yet. That is not a fault,
        // as the IsDegraded check below shows.
        EXPECT_FALSE(PlayerPrefs::SetInt("Skin0", 1));
        EXPECT_FALSE(PlayerPrefs::SetString("UsedSkin", "Skin0"));
        {
            PlayerPrefs::Batch inner;  // only the outermost batch commits
            EXPECT_FALSE(PlayerPrefs::SetInt("ButtonPositions", 1));
        }
        // A flush does not cut a batch short: it returns false and commits nothing, so the writes
        // still land together.
        EXPECT_FALSE(PlayerPrefs::Flush());
        EXPECT_TRUE(PlayerPrefs::HasKey("ButtonPositions"));
        EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin0");
        EXPECT_EQ(rowsOnDisk(), 0);
        EXPECT_FALSE(PlayerPrefs::IsDegraded());
    }
    // The outer batch has ended, so Skin0, UsedSkin and ButtonPositions appear at once. The write
    // of Coin afterwards is committed by itself and makes 4.
    EXPECT_EQ(rowsOnDisk(), 3);
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_TRUE(PlayerPrefs::SetInt("Coin", 1));
    EXPECT_EQ(rowsOnDisk(), 4);
    EXPECT_EQ(Log::Captured(), "");
}

namespace {

// A real store whose table pages are overwritten: SQLite reads the header but the data is garbage.
std::string CorruptedStore(const fs::path& dir) {
    // The 400 values alone take 20,000 bytes, so the file runs well past the first 4096 bytes,
    // which stay intact. From there every third byte is overwritten. Only the returned copy is
    // damaged, and the caller puts it in place.
    PlayerPrefs::Open(dir.string());
    for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("Key" + std::to_string(i), std::string(50, 'v'));
    PlayerPrefs::Close();
    std::string bytes = ReadAll(dir / PlayerPrefs::kFileName);
    for (size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string RandomBytes(size_t n) {
    std::mt19937 rng(1234);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// The result is a healthy SQLite database that has a prefs table with the wrong columns, so it
// opens without error and only a look at the schema can tell.
std::string WrongSchema(const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path p = dir / "other.sqlite3";
    sqlite3* db = nullptr;
    sqlite3_open(p.string().c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, amount INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadAll(p);
}

} // namespace

TEST_F(PlayerPrefsTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string (*make)(const fs::path&);
        bool withWal;
    };
    const Case cases[] = {
        {"random bytes", [](const fs::path&) { return RandomBytes(8192); }, true},
        {"text file", [](const fs::path&) { return std::string("Coin=250\nUsedSkin=Skin3\n"); }, false},
        {"corrupted pages", CorruptedStore, false},
        {"wrong schema", WrongSchema, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dir_ / c.name;
        const std::string bytes = c.make(dir);
        // Some makers use the folder as a workshop and leave files in it. Clearing it makes sure
        // that Open finds only the bytes written next.
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteAll(dir / PlayerPrefs::kFileName, bytes);
        const std::string wal = RandomBytes(100);
        if (c.withWal) WriteAll(dir / "prefs.sqlite3-wal", wal);
        Log::Clear();

        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        EXPECT_NE(Log::Captured().find("warning: "), std::string::npos);
        EXPECT_NE(Log::Captured().find("damaged"), std::string::npos) << Log::Captured();
        const auto copies = DamagedCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        // The player's old file must survive byte for byte, so something could still be recovered
        // from it.
        EXPECT_EQ(ReadAll(copies[0]), bytes);
        EXPECT_NE(Log::Captured().find(copies[0].filename().string()), std::string::npos);
        if (c.withWal) {
            // The log moves along under the same new name, with "-wal" added at the end. Left
            // behind, it would sit beside the new store as if it belonged to it.
            fs::path movedWal = copies[0];
            movedWal += "-wal";
            EXPECT_EQ(ReadAll(movedWal), wal);
        }

        // Key1 was in the store with corrupted pages. Nothing is salvaged from a damaged file,
        // even if some rows could be read.
        EXPECT_FALSE(PlayerPrefs::HasKey("Key1"));
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
        PlayerPrefs::SetInt("Coin", 12);
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 12);
        // Still one copy: the fresh store passes its own check when reopened and is not moved
        // aside.
        EXPECT_EQ(DamagedCopies(dir).size(), 1u);
        PlayerPrefs::Close();
    }
}

namespace {

// The value column has no type on purpose: SQLite then keeps integers and text as they were given.
// In the rows inserted below, kind 0 goes with an int and kind 1 with a string.
constexpr const char* kStoreTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)";

// A store file made by another hand: the table, two saved values, then anything else.
void MakeStore(const fs::path& dir, const std::string& table, const std::string& extra) {
    // The extra statements run after the inserts, so a trigger that refuses inserts cannot stop
    // the two rows from being saved. A failed ASSERT here only leaves this helper, and the calling
    // test goes on.
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / PlayerPrefs::kFileName).string().c_str(), &db), SQLITE_OK);
    const std::string sql = table + "; INSERT INTO prefs VALUES ('Coin', 0, 250), ('UsedSkin', 1, 'Skin3'); " + extra;
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Ints and strings written, overwritten and read back after a reopen: what a play session does.
void ExpectWritesLast(const fs::path& dir) {
    // Expects the store to be open on dir and leaves it open after the reopen. The second round
    // overwrites the same ten keys, which would expose a trigger that fires on updates. "Gleam"
    // has five letters and "Gleamer" seven, so a rule on the length of strings would let the first
    // through and refuse the second.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(PlayerPrefs::SetInt("Key" + std::to_string(i), i)) << i;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(PlayerPrefs::SetInt("Key" + std::to_string(i), 100 + i)) << i;
    EXPECT_TRUE(PlayerPrefs::SetString("Name", "Gleam"));
    EXPECT_TRUE(PlayerPrefs::SetString("Name", "Gleamer"));
    EXPECT_FALSE(PlayerPrefs::IsDegraded());
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(PlayerPrefs::GetInt("Key" + std::to_string(i), -1), 100 + i) << i;
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Gleamer");
}

} // namespace

// A readable table is not enough: a different definition can bend later writes. A TEXT value
// column would turn 250 into '250', the update trigger would delete every other key, and a table
// without a primary key would accept duplicates. Such files are therefore moved aside even though
// their rows look fine.
TEST_F(PlayerPrefsTest, AFileWithAnyOtherSchemaIsDamage) {
    struct Case {
        const char* name;
        std::string table;
        std::string extra;
        bool damaged;
    };
    const Case cases[] = {
        {"text value column", "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value TEXT NOT NULL)",
         "", true},
        {"trigger deleting on update", kStoreTable,
         "CREATE TRIGGER t AFTER UPDATE ON prefs BEGIN DELETE FROM prefs WHERE key <> NEW.key; END;", true},
        {"check constraint",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL CHECK (kind < 1 OR length(value) = 5))",
         "", true},
        {"raising trigger", kStoreTable, "CREATE TRIGGER t BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;", true},
        {"view", kStoreTable, "CREATE VIEW v AS SELECT key FROM prefs;", true},
        {"index", kStoreTable, "CREATE INDEX i ON prefs (value);", true},
        {"other table", kStoreTable, "CREATE TABLE notes (x);", true},
        {"no key index", "CREATE TABLE prefs (key TEXT NOT NULL, kind INTEGER NOT NULL, value NOT NULL)", "", true},
        // Spacing and letter case are SQLite's to keep as written; the definition is the same.
        {"same table in other spacing",
         "create table prefs(\n  key TEXT primary key NOT NULL ,kind INTEGER not null,  value NOT NULL\n)", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dir_ / c.name;
        MakeStore(dir, c.table, c.extra);
        // Read before Open, because Open may move the file away.
        const std::string bytes = ReadAll(dir / PlayerPrefs::kFileName);
        Log::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        const auto copies = DamagedCopies(dir);
        if (c.damaged) {
            EXPECT_NE(Log::Captured().find("was damaged"), std::string::npos) << Log::Captured();
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(ReadAll(copies[0]), bytes);
            EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));
        } else {
            EXPECT_EQ(Log::Captured(), "");
            EXPECT_TRUE(copies.empty());
            EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250);
        }
        ExpectWritesLast(dir);
        if (!c.damaged) {
            // Checked after the writes above, to show that they left the rows of other keys alone.
            EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin3");
        }
        PlayerPrefs::Close();
    }
}

// When a journal file's name is taken, the store itself is intact and Coin must still read 250.
// When the store's own name is taken, there is nothing to read and Coin falls back to 0.
TEST_F(PlayerPrefsTest, AFolderOrPipeInPlaceOfAStoreFileIsMovedAside) {
    struct Case {
        const char* name;
        const char* suffix;  // which file: the store or one of its journal files
        bool pipe;
        bool keepsValues;    // a journal file holds none of the player's values
    };
    const Case cases[] = {
        {"journal index is a folder", "-shm", false, true},
        {"write-ahead log is a folder", "-wal", false, true},
        {"store is a folder", "", false, false},
        {"store is a pipe", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dir_ / c.name;
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        ASSERT_TRUE(PlayerPrefs::SetInt("Coin", 250));
        PlayerPrefs::Close();
        const fs::path odd = dir / (std::string(PlayerPrefs::kFileName) + c.suffix);
        // The store file has to go before a folder or pipe can take its name. In the journal cases
        // it stays, as it holds the values.
        if (!c.keepsValues) fs::remove(odd);
        // Opening a pipe for reading normally waits until someone writes to it, so a store that
        // simply opened this path could hang at start.
        if (c.pipe)
            ASSERT_EQ(mkfifo(odd.c_str(), 0600), 0);
        else
            fs::create_directory(odd);

        Log::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        EXPECT_FALSE(PlayerPrefs::IsDegraded());
        EXPECT_NE(Log::Captured().find(odd.string()), std::string::npos) << Log::Captured();
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), c.keepsValues ? 250 : 0);
        // Whatever was in the way is kept, under a name of its own.
        size_t moved = 0;
        // Each entry adds 0 or 1. Only moved entries that are not regular files count, so an
        // ordinary file moved along with them would not blur the result.
        for (const auto& e : fs::directory_iterator(dir)) moved += e.path().filename().string().find(".damaged-") != std::string::npos &&
                                                                   !fs::is_regular_file(e.symlink_status());
        EXPECT_EQ(moved, 1u);
        ExpectWritesLast(dir);
        PlayerPrefs::Close();
    }
}

// Both damages hit the same store name, so the second copy needs a name of its own or it would
// overwrite the first.
TEST_F(PlayerPrefsTest, ASecondDamageKeepsTheFirstCopy) {
    fs::create_directories(dir_);
    WriteAll(file(), "first damage");
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::Close();
    WriteAll(file(), "second damage");
    // Removes any log left from the first session, so that it is not taken as part of the second
    // file. A missing file is no error here.
    fs::remove(dir_ / "prefs.sqlite3-wal");
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));

    std::vector<std::string> contents;
    for (const auto& p : DamagedCopies(dir_)) contents.push_back(ReadAll(p));
    // Directory order is not defined, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

// The values are ones that short decimal text would spoil: 0.1 and 1/3 have no exact binary form,
// 0.99999994 and 1.00000012 are the floats next to 1, and the rest cover negative zero, denormals,
// the largest float and infinity.
TEST_F(ColorPrefsTest, ColorsRoundTripBitForBit) {
    const float cases[][4] = {
        {0.1f, 1.f / 3.f, 0.f, 1.f},
        {0.2f, 0.7f, 0.9f, 0.5f},
        {-0.f, 0.99999994f, 1.00000012f, 255.f},
        {std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 1e-40f, 3e-39f},
        {std::numeric_limits<float>::max(), -1.5f, 123456.789f, std::numeric_limits<float>::infinity()},
    };
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float* v = cases[i];
        ColorPrefs::SetColor("Skin" + std::to_string(i) + "Color", Color(v[0], v[1], v[2], v[3]));
    }
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Color c = ColorPrefs::GetColor("Skin" + std::to_string(i) + "Color");
        const float got[4] = {c.r, c.g, c.b, c.a};
        // Bits are compared because == treats -0 and 0 as equal and would miss a lost sign.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(got[k]), std::bit_cast<uint32_t>(cases[i][k])) << "case " << i << " channel " << k;
    }
}

// A colour is readable only if its text starts with four numbers parted by commas, with no spaces
// around them. Anything else gives all zeros, the same as a missing key, and 1e999 fails because a
// float ends near 3.4e38.
TEST_F(ColorPrefsTest, UnreadableColorsReadAsClear) {
    const char* stored[] = {
        "0.5,0.5,0.5",       // three numbers
        "",                   // empty
        "garbage",
        "1,2,3,x",
        "1,2,3,4 ",           // trailing text
        " 1,2,3,4",
        "1,,2,3",
        "1e999,0,0,1",        // out of float range
    };
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    const Color clear(0, 0, 0, 0);
    EXPECT_EQ(ColorPrefs::GetColor("MissingColor"), clear);
    PlayerPrefs::SetInt("IntColor", 1);
    EXPECT_EQ(ColorPrefs::GetColor("IntColor"), clear);
    for (const char* s : stored) {
        // White is stored first, so if the bad text failed to replace it, the read would give
        // white and not clear.
        ColorPrefs::SetColor("Skin0Color", Color(1, 1, 1, 1));
        PlayerPrefs::SetString("Skin0Color", s);
        EXPECT_EQ(ColorPrefs::GetColor("Skin0Color"), clear) << '"' << s << '"';
    }
    // These fractions are exact in binary, so plain equality is enough here.
    PlayerPrefs::SetString("Skin0Color", "0.25,0.5,0.75,1");
    EXPECT_EQ(ColorPrefs::GetColor("Skin0Color"), Color(0.25f, 0.5f, 0.75f, 1.f));
    PlayerPrefs::SetString("Skin0Color", "0.25,0.5,0.75,1,0.5");  // four numbers or more: the first four
    EXPECT_EQ(ColorPrefs::GetColor("Skin0Color"), Color(0.25f, 0.5f, 0.75f, 1.f));
}
