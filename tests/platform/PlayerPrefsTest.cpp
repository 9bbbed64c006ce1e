#include <gtest/gtest.h>
#include "platform/ColorPrefs.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <sqlite3.h>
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

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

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

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Every test gets its own data folder, removed afterwards.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& ch : name)
            if (ch == '/') ch = '_';
        dir_ = fs::temp_directory_path() / ("gleamio-prefs-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        Log::SetQuiet(true);
        Log::Clear();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Log::SetQuiet(false);
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / PlayerPrefs::kFileName; }
    fs::path dir_;
};

class ColorPrefsTest : public PlayerPrefsTest {};

} // namespace

TEST_F(PlayerPrefsTest, MissingKeysReadDefaultsAndKeysAreCaseSensitive) {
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

TEST_F(PlayerPrefsTest, IntsAndStringsRoundTripAndSurviveReopen) {
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"Zero", 0}, {"One", 1}, {"MinusOne", -1}, {"Big", 123456789},
        {"Max", std::numeric_limits<int32_t>::max()}, {"Min", std::numeric_limits<int32_t>::min()},
    };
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

TEST_F(PlayerPrefsTest, EveryWriteIsOnDiskWhenSetReturns) {
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetInt("Coin", 250);
    PlayerPrefs::SetString("UsedSkin", "Skin3");

    // Copy the files as a kill would leave them, while the store is still open.
    const fs::path crash = dir_ / "crash";
    fs::create_directories(crash);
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

TEST_F(PlayerPrefsTest, AFolderThatCannotBeCreatedLeavesNoStore) {
    fs::create_directories(dir_);
    WriteAll(dir_ / "blocker", "a file, not a folder");
    EXPECT_FALSE(PlayerPrefs::Open((dir_ / "blocker" / "data").string()));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::GetInt("Coin", 4), 4);
    EXPECT_NE(Log::Captured().find("error: "), std::string::npos);
}

TEST_F(PlayerPrefsTest, KeysWithSqlMetacharactersArePlainKeys) {
    const std::vector<std::string> keys = {
        "'); DROP TABLE prefs;--", "\"; DELETE FROM prefs; --", "Coi%", "C_in", "?1", "x' OR '1'='1",
    };
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetInt("Coin", 77);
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

TEST_F(PlayerPrefsTest, AFailedWriteIsLoggedAndChangesNothing) {
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetInt("Coin", 10);

    // Another writer holds the file's write lock, as a second running copy of the game could.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    PlayerPrefs::SetInt("Coin", 20);
    PlayerPrefs::SetString("UsedSkin", "Skin1");
    EXPECT_EQ(Count(Log::Captured(), "error: "), 1u) << Log::Captured();
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey("UsedSkin"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    PlayerPrefs::SetInt("Coin", 30);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 30);
}

namespace {

// A real store whose table pages are overwritten: SQLite reads the header but the data is garbage.
std::string CorruptedStore(const fs::path& dir) {
    PlayerPrefs::Open(dir.string());
    for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("Key" + std::to_string(i), std::string(50, 'v'));
    PlayerPrefs::Close();
    std::string bytes = ReadAll(dir / PlayerPrefs::kFileName);
    for (size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

std::string RandomBytes(size_t n) {
    std::mt19937 rng(1234);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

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
        EXPECT_EQ(ReadAll(copies[0]), bytes);
        EXPECT_NE(Log::Captured().find(copies[0].filename().string()), std::string::npos);
        if (c.withWal) {
            fs::path movedWal = copies[0];
            movedWal += "-wal";
            EXPECT_EQ(ReadAll(movedWal), wal);
        }

        EXPECT_FALSE(PlayerPrefs::HasKey("Key1"));
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
        PlayerPrefs::SetInt("Coin", 12);
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 12);
        EXPECT_EQ(DamagedCopies(dir).size(), 1u);
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, ASecondDamageKeepsTheFirstCopy) {
    fs::create_directories(dir_);
    WriteAll(file(), "first damage");
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::Close();
    WriteAll(file(), "second damage");
    fs::remove(dir_ / "prefs.sqlite3-wal");
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));

    std::vector<std::string> contents;
    for (const auto& p : DamagedCopies(dir_)) contents.push_back(ReadAll(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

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
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(got[k]), std::bit_cast<uint32_t>(cases[i][k])) << "case " << i << " channel " << k;
    }
}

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
        ColorPrefs::SetColor("Skin0Color", Color(1, 1, 1, 1));
        PlayerPrefs::SetString("Skin0Color", s);
        EXPECT_EQ(ColorPrefs::GetColor("Skin0Color"), clear) << '"' << s << '"';
    }
    PlayerPrefs::SetString("Skin0Color", "0.25,0.5,0.75,1");
    EXPECT_EQ(ColorPrefs::GetColor("Skin0Color"), Color(0.25f, 0.5f, 0.75f, 1.f));
    PlayerPrefs::SetString("Skin0Color", "0.25,0.5,0.75,1,0.5");  // four numbers or more: the first four
    EXPECT_EQ(ColorPrefs::GetColor("Skin0Color"), Color(0.25f, 0.5f, 0.75f, 1.f));
}
