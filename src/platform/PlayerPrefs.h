#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The player's saved data: a key-value store of ints and strings in one SQLite file.
// Every Set is committed before it returns (WAL, synchronous=FULL), so a kill never loses a
// confirmed write. Game code calls the static facade over the one open store; it is used from the
// main thread only. Failures are logged, never thrown: without a store, reads give the defaults.
class PlayerPrefs {
public:
    // Opens or creates <dataDir>/prefs.sqlite3. A damaged file is moved aside and the store starts
    // empty. Returns true when a usable store is open.
    static bool Open(const std::string& dataDir);
    static void Close();
    static bool IsOpen();

    // A missing key, or a key holding the other kind of value, reads as the default.
    static int32_t GetInt(const std::string& key, int32_t def = 0);
    static void SetInt(const std::string& key, int32_t value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);

    // One saved value: an int, or a string (colours and date-times are strings too).
    struct Entry {
        std::string key;
        bool isInt = false;
        int32_t intValue = 0;
        std::string text;
    };
    // Every saved value, sorted by key (empty without a store).
    static std::vector<Entry> All();

    static constexpr const char* kFileName = "prefs.sqlite3";
};
