#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The player's saved data: a key-value store of ints and strings in one SQLite file.
// A Set is committed before it returns (WAL, synchronous=FULL), so a kill never loses a confirmed
// write. A write that cannot be committed (another program's lock, a full disk, a read-only medium)
// is never dropped: it waits in memory, reads see it, and it is written at the next write, Flush or
// Close that can. Game code calls the static facade over the one open store; it is used from the
// main thread only. Failures are logged, never thrown.
class PlayerPrefs {
public:
    // Takes the data folder for this game (one running game per folder) and opens or creates
    // <dataDir>/prefs.sqlite3. A damaged file, or one holding anything but the store's own table, is
    // moved aside and the store starts empty. A store that can be read but not written opens
    // read-only, with one warning. Returns true when the saved values could be read (or a new
    // store was made); false when another game holds the folder (see FolderInUse) or nothing could
    // be read, and then changes are kept in memory only.
    static bool Open(const std::string& dataDir);
    // Writes what is still waiting, waiting longer for a lock than a write does; an error line
    // names what could not be saved. Then closes the store and leaves the folder.
    static void Close();
    // True when a store file is open (perhaps read-only).
    static bool IsOpen();
    // True when the last Open was refused because another running game holds the data folder.
    static bool FolderInUse();
    // True while changes cannot be saved: they wait in memory, and reads still see them.
    static bool IsDegraded();
    // The game's persistent data folder (the one Open took), as an absolute path; "" when closed.
    // Files the game keeps besides the preferences (downloaded icons) go here.
    static std::string DataFolder();

    // A missing key, or a key holding the other kind of value, reads as the default.
    static int32_t GetInt(const std::string& key, int32_t def = 0);
    // True when the value, and everything that waited before it, is committed to disk. False when
    // it waits in memory (or inside a Batch) to be written later.
    static bool SetInt(const std::string& key, int32_t value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static bool SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);

    // Tries again to write the changes that wait; true when none is left. Costs nothing when none
    // waits; the frame loops call it about once a second.
    static bool Flush();

    // Writes made while a Batch lives wait and are committed together, in one transaction, when the
    // outermost Batch ends: a fresh install syncs its defaults to disk once, not once per key.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // One saved value: an int, or a string (colours and date-times are strings too).
    struct Entry {
        std::string key;
        bool isInt = false;
        int32_t intValue = 0;
        std::string text;
    };
    // Every saved value, sorted by key, the waiting ones included (empty without a store).
    static std::vector<Entry> All();

    static constexpr const char* kFileName = "prefs.sqlite3";
    // Held locked (flock) by the game using the folder; never removed, so no two games race on it.
    static constexpr const char* kLockFileName = "gleamio.lock";
};
