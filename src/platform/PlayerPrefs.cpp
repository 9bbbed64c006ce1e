#include "platform/PlayerPrefs.h"
#include "platform/Log.h"
#include <sqlite3.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace {

// The value column has no declared type, so ints stay INTEGER and strings stay TEXT.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)";
constexpr int kKindInt = 0;
constexpr int kKindString = 1;
// Another running copy of the game commits in a few milliseconds; never stall a frame for long.
constexpr int kBusyTimeoutMs = 200;

struct Store {
    sqlite3* db = nullptr;
    // Cached on the connection; keys are always bound, never spliced into SQL text.
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;
    bool warnedClosed = false;
    bool readFailing = false;
    bool writeFailing = false;

    void CloseDb() {
        sqlite3_finalize(get);
        sqlite3_finalize(set);
        sqlite3_finalize(has);
        sqlite3_close_v2(db);
        get = set = has = nullptr;
        db = nullptr;
    }
    ~Store() { CloseDb(); }
};

Store g_store;

enum class OpenResult { Ok, Damaged, Failed };

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Resets a cached statement on scope exit so it never holds a read lock or a stale binding.
struct StatementUse {
    sqlite3_stmt* s;
    ~StatementUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Logs the first failure of a run of failures: a full disk must not flood the log.
void Report(bool& failing, const char* what, int rc) {
    if (!failing) Log::Error(std::string("preferences: ") + what + " failed: " + sqlite3_errstr(rc));
    failing = true;
}

// True when a store is open; otherwise says once that preferences are unavailable.
bool Ready() {
    if (g_store.db) return true;
    if (!g_store.warnedClosed)
        Log::Warning("preferences: no store is open; reads give defaults and writes are dropped");
    g_store.warnedClosed = true;
    return false;
}

// Steps the lookup for key; true when the statement sits on its row.
bool Find(sqlite3_stmt* s, const std::string& key) {
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        g_store.readFailing = false;
        return rc == SQLITE_ROW;
    }
    Report(g_store.readFailing, "read", rc);
    return false;
}

int StepWrite() {
    const int rc = sqlite3_step(g_store.set);
    if (rc == SQLITE_DONE)
        g_store.writeFailing = false;
    else
        Report(g_store.writeFailing, "write", rc);
    return rc;
}

// Runs a pragma that answers one text row; rc is SQLITE_OK with the answer in out.
int PragmaText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// Reads the prefs table's shape; present is false when the table does not exist yet.
int ReadSchema(sqlite3* db, bool& present, bool& valid) {
    static const char* const kColumns[] = {"key", "kind", "value"};
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &s, nullptr);
    int n = 0;
    valid = true;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(s, 1);
            const bool isPk = sqlite3_column_int(s, 5) != 0;
            if (n >= 3 || !name || std::string(reinterpret_cast<const char*>(name)) != kColumns[n] || isPk != (n == 0))
                valid = false;
            ++n;
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    present = n > 0;
    valid = valid && (n == 0 || n == 3);
    return rc;
}

OpenResult TryOpen(const std::string& path, std::string& why) {
    Store& st = g_store;
    auto fail = [&](int rc, const char* step) {
        why = std::string(step) + ": " + (st.db ? sqlite3_errmsg(st.db) : sqlite3_errstr(rc));
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    };
    int rc = sqlite3_open_v2(path.c_str(), &st.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_busy_timeout(st.db, kBusyTimeoutMs);
    // Only read until the file is known good, so a damaged file and its write-ahead log are moved
    // aside as they were found: closing must not checkpoint them or delete the log.
    sqlite3_db_config(st.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string answer;
    rc = PragmaText(st.db, "PRAGMA integrity_check(1)", answer);
    if (rc != SQLITE_OK) return fail(rc, "integrity check");
    if (answer != "ok") {
        why = "integrity check: " + answer;
        return OpenResult::Damaged;
    }
    bool present = false, valid = false;
    rc = ReadSchema(st.db, present, valid);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    if (!valid) {
        why = "the prefs table has the wrong columns";
        return OpenResult::Damaged;
    }
    if (!present) {
        // A fresh file is empty; one holding other tables belongs to something else.
        std::string tables;
        rc = PragmaText(st.db, "SELECT count(*) FROM sqlite_master", tables);
        if (rc != SQLITE_OK) return fail(rc, "schema");
        if (tables != "0") {
            why = "the file holds other tables but no prefs table";
            return OpenResult::Damaged;
        }
    }

    sqlite3_db_config(st.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // WAL with a full sync per commit: a write that returned survives a kill or power loss.
    rc = PragmaText(st.db, "PRAGMA journal_mode=WAL", answer);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    if (answer != "wal") Log::Warning("preferences: write-ahead log unavailable, using journal mode " + answer);
    rc = sqlite3_exec(st.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "synchronous");
    if (!present) {
        rc = sqlite3_exec(st.db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "create table");
    }

    const unsigned flags = SQLITE_PREPARE_PERSISTENT;
    rc = sqlite3_prepare_v3(st.db, "SELECT kind, value FROM prefs WHERE key = ?1", -1, flags, &st.get, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(st.db,
                                "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                                -1, flags, &st.set, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(st.db, "SELECT 1 FROM prefs WHERE key = ?1", -1, flags, &st.has, nullptr);
    if (rc != SQLITE_OK) {
        // The checks passed, so a plain SQL error here means a table of the wrong shape.
        OpenResult r = fail(rc, "prepare");
        return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : r;
    }
    return OpenResult::Ok;
}

std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

fs::path WithSuffix(const fs::path& p, const char* suffix) {
    fs::path r = p;
    r += suffix;
    return r;
}

// Moves the file and its journal files to <file>.damaged-<time>[-n]; never overwrites an earlier copy.
bool MoveAside(const fs::path& file, fs::path& target) {
    static const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};
    const std::string base = file.string() + ".damaged-" + TimeStamp();
    std::error_code ec;
    for (int n = 1;; ++n) {
        target = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = fs::exists(target, ec);
        for (const char* side : kSideFiles) taken = taken || fs::exists(WithSuffix(target, side), ec);
        if (!taken) break;
    }
    fs::rename(file, target, ec);
    if (ec) return false;
    // A stale write-ahead log left beside a new file would be replayed into it: move it or delete it.
    for (const char* side : kSideFiles) {
        const fs::path from = WithSuffix(file, side);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, side), ec);
        if (ec && !fs::remove(from, ec)) return false;
    }
    return true;
}

} // namespace

bool PlayerPrefs::Open(const std::string& dataDir) {
    Close();
    const fs::path dir = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("preferences: cannot create folder " + dir.string() + ": " + ec.message());
        return false;
    }
    const fs::path file = dir / kFileName;
    std::string why;
    OpenResult r = TryOpen(file.string(), why);
    if (r == OpenResult::Damaged) {
        g_store.CloseDb();
        fs::path aside;
        if (!MoveAside(file, aside)) {
            Log::Error("preferences: " + file.string() + " is damaged (" + why + ") and cannot be moved aside");
            return false;
        }
        Log::Warning("preferences: " + file.string() + " was damaged (" + why + "); moved it to " +
                     aside.string() + " and started with empty preferences");
        r = TryOpen(file.string(), why);
    }
    if (r != OpenResult::Ok) {
        g_store.CloseDb();
        Log::Error("preferences: cannot open " + file.string() + " (" + why + ")");
        return false;
    }
    g_store.warnedClosed = g_store.readFailing = g_store.writeFailing = false;
    return true;
}

void PlayerPrefs::Close() { g_store.CloseDb(); }

bool PlayerPrefs::IsOpen() { return g_store.db != nullptr; }

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t def) {
    if (!Ready()) return def;
    StatementUse use{g_store.get};
    if (!Find(use.s, key) || sqlite3_column_int(use.s, 0) != kKindInt ||
        sqlite3_column_type(use.s, 1) != SQLITE_INTEGER)
        return def;
    const sqlite3_int64 v = sqlite3_column_int64(use.s, 1);
    // Only a hand-edited file can hold a wider integer; treat it as unreadable.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return def;
    return static_cast<int32_t>(v);
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    if (!Ready()) return;
    StatementUse use{g_store.set};
    sqlite3_bind_text64(use.s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(use.s, 2, kKindInt);
    sqlite3_bind_int64(use.s, 3, value);
    StepWrite();
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    if (!Ready()) return def;
    StatementUse use{g_store.get};
    if (!Find(use.s, key) || sqlite3_column_int(use.s, 0) != kKindString ||
        sqlite3_column_type(use.s, 1) != SQLITE_TEXT)
        return def;
    const unsigned char* text = sqlite3_column_text(use.s, 1);
    const int bytes = sqlite3_column_bytes(use.s, 1);
    return text ? std::string(reinterpret_cast<const char*>(text), bytes) : std::string();
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (!Ready()) return;
    StatementUse use{g_store.set};
    sqlite3_bind_text64(use.s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(use.s, 2, kKindString);
    sqlite3_bind_text64(use.s, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    StepWrite();
}

bool PlayerPrefs::HasKey(const std::string& key) {
    if (!Ready()) return false;
    StatementUse use{g_store.has};
    return Find(use.s, key);
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
    std::vector<Entry> out;
    if (!Ready()) return out;
    // Rare (dumps and tools), so a statement of its own rather than a cached one.
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(g_store.db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            Entry e;
            const unsigned char* key = sqlite3_column_text(s, 0);
            e.key.assign(key ? reinterpret_cast<const char*>(key) : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            const int kind = sqlite3_column_int(s, 1);
            const int type = sqlite3_column_type(s, 2);
            const sqlite3_int64 v = type == SQLITE_INTEGER ? sqlite3_column_int64(s, 2) : 0;
            // Rows a reader would not accept (a wider integer, a kind that does not match) are not values.
            if (kind == kKindInt && type == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max()) {
                e.isInt = true;
                e.intValue = static_cast<int32_t>(v);
            } else if (kind == kKindString && type == SQLITE_TEXT) {
                const unsigned char* t = sqlite3_column_text(s, 2);
                e.text.assign(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            } else {
                continue;
            }
            out.push_back(std::move(e));
        }
        if (rc == SQLITE_DONE) g_store.readFailing = false;
    }
    if (rc != SQLITE_DONE) Report(g_store.readFailing, "read", rc);
    sqlite3_finalize(s);
    return out;
}
