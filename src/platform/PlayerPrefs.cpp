#include "platform/PlayerPrefs.h"
#include "platform/DamagedFile.h"
#include "platform/Log.h"
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>

namespace fs = std::filesystem;

namespace {

// The value column has no declared type, so ints stay INTEGER and strings stay TEXT. This text is
// also the whole schema a store may have: anything else in a file (another column type, a
// constraint, a trigger, a view, an index) changes what reads and writes do, so it is damage.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)";
// The index SQLite makes for the primary key: the one other object a store holds.
constexpr const char* kKeyIndex = "sqlite_autoindex_prefs_1";
constexpr int kKindInt = 0;
constexpr int kKindString = 1;
// Nothing else may write the folder while a game holds it, so a lock is another program's, held
// briefly or for good; never stall a frame for long on it. Retries while writes fail do not wait.
constexpr int kBusyTimeoutMs = 200;
// At exit a wait costs no frame: what is still unsaved gets a longer chance.
constexpr int kCloseBusyTimeoutMs = 2000;
constexpr size_t kShownSchemaChars = 160;

enum class Access { ReadWrite, ReadOnly, Immutable };
enum class OpenResult { Ok, ReadOnly, Damaged, Failed };

// Writable: every write commits at once. ReadOnly: the file was read but cannot be written now.
// MemoryOnly: nothing could be read. Closed: no Open, writes are dropped.
enum class Mode { Closed, Writable, ReadOnly, MemoryOnly };

// One SQLite connection and its cached statements; keys are always bound, never spliced into SQL.
struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }
    void Close() {
        sqlite3_finalize(get);
        sqlite3_finalize(set);
        sqlite3_finalize(has);
        sqlite3_close_v2(db);
        get = set = has = nullptr;
        db = nullptr;
    }
    void Swap(Connection& o) {
        std::swap(db, o.db);
        std::swap(get, o.get);
        std::swap(set, o.set);
        std::swap(has, o.has);
    }
};

struct Store {
    Connection conn;
    Mode mode = Mode::Closed;
    fs::path file;
    int lockFd = -1;
    bool folderInUse = false;
    // Whether a read-write open may be tried again: not when the file holds values that were never
    // read, since writing this session's changes would overwrite them blindly.
    bool mayReopen = false;
    // Changes not yet committed, by key: written in one transaction when the store can take them.
    std::map<std::string, PlayerPrefs::Entry> waiting;
    int batchDepth = 0;
    bool writeFailing = false;  // the last commit failed; retries do not wait for locks
    bool warnedUnsaved = false; // one warning per spell of unsaved changes
    bool warnedClosed = false;
    bool readFailing = false;
    std::string lastFailure;
};

Store g_store;

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool IsBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Resets a cached statement on scope exit so it never holds a read lock or a stale binding.
struct StatementUse {
    sqlite3_stmt* s;
    ~StatementUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Logs the first failure of a run of failures: a failing disk must not flood the log.
void Report(bool& failing, const char* what, int rc) {
    if (!failing) Log::Error(std::string("preferences: ") + what + " failed: " + sqlite3_errstr(rc));
    failing = true;
}

// True when Open was called; otherwise says once that preferences are unavailable.
bool Ready() {
    if (g_store.mode != Mode::Closed) return true;
    if (!g_store.warnedClosed)
        Log::Warning("preferences: no store is open; reads give defaults and writes are dropped");
    g_store.warnedClosed = true;
    return false;
}

// The change still waiting for key, if any: it is newer than what the file holds.
const PlayerPrefs::Entry* Waiting(const std::string& key) {
    auto it = g_store.waiting.find(key);
    return it == g_store.waiting.end() ? nullptr : &it->second;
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

// A table definition as SQLite keeps it, made comparable: letters folded to lower case and
// whitespace collapsed outside quotes, none around parentheses and commas.
std::string NormalizeSql(const std::string& sql) {
    auto tight = [](char c) { return c == '(' || c == ')' || c == ','; };
    std::string out;
    char quote = 0;
    bool space = false;
    for (char c : sql) {
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space && !out.empty() && !tight(out.back()) && !tight(c)) out += ' ';
        space = false;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            quote = c == '[' ? ']' : c;
            out += c;
            continue;
        }
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string ColumnText(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i))) : "";
}

// Compares the file's whole schema with the store's: the prefs table exactly as declared and its
// key index, nothing else. present tells whether the table exists; problem names the first thing
// that does not belong (empty when the schema is sound, or the file is new).
int CheckSchema(sqlite3* db, bool& present, std::string& problem) {
    static const std::string expected = NormalizeSql(kCreateTable);
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql, sql IS NULL FROM sqlite_master", -1, &s, nullptr);
    bool table = false, index = false;
    problem.clear();
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const std::string type = ColumnText(s, 0), name = ColumnText(s, 1), owner = ColumnText(s, 2);
            const std::string sql = ColumnText(s, 3);
            const bool noSql = sqlite3_column_int(s, 4) != 0;
            if (type == "table" && name == "prefs" && !noSql && NormalizeSql(sql) == expected) {
                table = true;
            } else if (type == "index" && name == kKeyIndex && owner == "prefs" && noSql) {
                index = true;
            } else if (problem.empty()) {
                if (type == "table" && name == "prefs")
                    problem = "the prefs table is declared as: " + sql.substr(0, kShownSchemaChars);
                else
                    problem = "the file holds the " + type + " \"" + name.substr(0, kShownSchemaChars) + "\"";
            }
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc == SQLITE_OK && problem.empty() && table != index) problem = "the prefs table's key index is missing";
    present = table;
    return rc;
}

// The file's path as a URI path: everything but plain characters percent-encoded, so a folder name
// with '?' or '#' cannot add options to the URI.
std::string UriPath(const fs::path& p) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : fs::absolute(p).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int PrepareStatements(Connection& c, bool forWriting) {
    const unsigned flags = SQLITE_PREPARE_PERSISTENT;
    int rc = sqlite3_prepare_v3(c.db, "SELECT kind, value FROM prefs WHERE key = ?1", -1, flags, &c.get, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(c.db, "SELECT 1 FROM prefs WHERE key = ?1", -1, flags, &c.has, nullptr);
    if (rc == SQLITE_OK && forWriting)
        rc = sqlite3_prepare_v3(c.db,
                                "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                                -1, flags, &c.set, nullptr);
    return rc;
}

struct Attempt {
    OpenResult result = OpenResult::Failed;
    int rc = SQLITE_OK;
    std::string why;
};

// Opens the file and checks it. ReadWrite also makes a new store and proves that writing works;
// ReadOnly and Immutable only read an existing store (Immutable: without locks or the journal
// files, for a medium where nothing can change the file or create them).
Attempt TryOpen(Connection& c, const fs::path& file, Access access) {
    Attempt a;
    auto fail = [&](int rc, const char* step) {
        a.rc = rc;
        a.why = std::string(step) + ": " + (c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
        a.result = IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
        return a;
    };
    std::string name = file.string();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (access != Access::ReadWrite) flags = SQLITE_OPEN_READONLY;
    if (access == Access::Immutable) {
        name = "file:" + UriPath(file) + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &c.db, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // The file comes from outside the game: no schema tricks through this connection, and no
    // function named in the file's schema runs on its behalf.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Only read until the file is known good, so a damaged file and its write-ahead log are moved
    // aside as they were found: closing must not checkpoint them or delete the log.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool present = false;
    std::string problem;
    rc = CheckSchema(c.db, present, problem);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    if (!problem.empty()) {
        a.result = OpenResult::Damaged;
        a.why = problem;
        return a;
    }
    std::string answer;
    rc = PragmaText(c.db, "PRAGMA integrity_check(1)", answer);
    if (rc != SQLITE_OK) return fail(rc, "integrity check");
    if (answer != "ok") {
        a.result = OpenResult::Damaged;
        a.why = "integrity check: " + answer;
        return a;
    }

    const bool readOnly = access != Access::ReadWrite || sqlite3_db_readonly(c.db, "main") == 1;
    if (readOnly) {
        if (!present) {
            a.why = "the file cannot be written and holds no store yet";
            return a;
        }
        rc = PrepareStatements(c, false);
        if (rc != SQLITE_OK) return fail(rc, "prepare");
        a.result = OpenResult::ReadOnly;
        a.why = "the file is read-only";
        return a;
    }

    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // WAL with a full sync per commit: a write that returned survives a kill or power loss. Another
    // program's lock can keep the mode from changing; the rollback journal is as safe, only slower.
    rc = PragmaText(c.db, "PRAGMA journal_mode=WAL", answer);
    if (rc == SQLITE_OK && answer != "wal")
        Log::Warning("preferences: write-ahead log unavailable, using journal mode " + answer);
    else if (rc != SQLITE_OK && !IsBusy(rc))
        return fail(rc, "journal mode");
    rc = sqlite3_exec(c.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "synchronous");
    if (!present) {
        rc = sqlite3_exec(c.db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "create table");
    } else {
        // Writing can fail where reading works (a read-only journal index, file or medium): find
        // out now rather than at the first write. A lock held by another program is only a delay.
        rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && !IsBusy(rc)) {
            a.rc = rc;
            a.why = std::string("write: ") + sqlite3_errmsg(c.db);
            if (!sqlite3_get_autocommit(c.db)) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
            rc = PrepareStatements(c, false);
            if (rc != SQLITE_OK) return fail(rc, "prepare");
            a.result = OpenResult::ReadOnly;
            return a;
        }
    }
    rc = PrepareStatements(c, true);
    if (rc != SQLITE_OK) {
        // The checks passed, so a plain SQL error here means a table of the wrong shape.
        Attempt r = fail(rc, "prepare");
        if ((rc & 0xff) == SQLITE_ERROR) r.result = OpenResult::Damaged;
        return r;
    }
    a.result = OpenResult::Ok;
    return a;
}

// A journal file that is not a plain file (a folder, a pipe) leaves the store unreadable or
// read-only. The journal index holds nothing SQLite cannot rebuild, and a log that is no file holds
// no commits, so each is moved aside and the store goes on with its data.
void MoveAsideStrangeSideFiles(const fs::path& file) {
    for (const char* side : DamagedFile::kSideFiles) {
        const fs::path p = DamagedFile::WithSuffix(file, side);
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(p, ec);
        if (!fs::exists(st) || fs::is_regular_file(st)) continue;
        const fs::path target = DamagedFile::WithSuffix(DamagedFile::FreeName(file), side);
        fs::rename(p, target, ec);
        if (ec)
            Log::Warning("preferences: " + p.string() + " is not a file and cannot be moved aside: " + ec.message());
        else
            Log::Warning("preferences: " + p.string() + " was not a file; moved it to " + target.string());
    }
}

bool WalIsEmpty(const fs::path& file) {
    std::error_code ec;
    const fs::path wal = DamagedFile::WithSuffix(file, "-wal");
    if (!fs::exists(wal, ec)) return true;
    const auto size = fs::file_size(wal, ec);
    return !ec && size == 0;
}

enum class LockResult { Taken, InUse, Unavailable };

// One game per data folder: an advisory lock on a file in it, held until Close or the process
// ends (so a killed game frees it). Where the file cannot be made (a read-only medium) nothing can
// write the folder anyway, and the store goes on unlocked.
LockResult TakeFolderLock(const fs::path& dir, int& fd) {
    const std::string path = (dir / PlayerPrefs::kLockFileName).string();
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LockResult::Unavailable;
    int rc;
    do rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return LockResult::Taken;
    const int err = errno;
    ::close(fd);
    fd = -1;
    return err == EWOULDBLOCK ? LockResult::InUse : LockResult::Unavailable;
}

void ReleaseFolderLock(Store& st) {
    if (st.lockFd >= 0) ::close(st.lockFd);
    st.lockFd = -1;
}

// Binds and steps one upsert; rc is SQLITE_DONE on success.
int Upsert(sqlite3_stmt* s, const std::string& key, const PlayerPrefs::Entry& e) {
    StatementUse use{s};
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (e.isInt) {
        sqlite3_bind_int(s, 2, kKindInt);
        sqlite3_bind_int64(s, 3, e.intValue);
    } else {
        sqlite3_bind_int(s, 2, kKindString);
        sqlite3_bind_text64(s, 3, e.text.data(), e.text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return sqlite3_step(s);
}

void NoteCommitFailure(Store& st, int rc) {
    st.writeFailing = true;
    st.lastFailure = st.conn.db ? sqlite3_errmsg(st.conn.db) : sqlite3_errstr(rc);
    if (st.warnedUnsaved) return;
    st.warnedUnsaved = true;
    Log::Warning("preferences: cannot write " + st.file.string() + " (" + st.lastFailure +
                 "); changes are kept in memory and written when it can take them");
}

// Writes every waiting change in one transaction; true when none is left waiting.
bool CommitWaiting(Store& st, int busyMs) {
    if (st.waiting.empty()) return true;
    if (st.mode != Mode::Writable) return false;
    sqlite3* db = st.conn.db;
    sqlite3_busy_timeout(db, busyMs);
    const bool many = st.waiting.size() > 1;
    int rc = many ? sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    for (auto it = st.waiting.begin(); rc == SQLITE_OK && it != st.waiting.end(); ++it) {
        rc = Upsert(st.conn.set, it->first, it->second);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK && many) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Keep the error before the rollback replaces it.
        NoteCommitFailure(st, rc);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (rc != SQLITE_OK) return false;
    if (st.warnedUnsaved)
        Log::Info("preferences: wrote " + std::to_string(st.waiting.size()) + " waiting changes to " + st.file.string());
    st.waiting.clear();
    st.writeFailing = st.warnedUnsaved = false;
    return true;
}

// From a read-only or memory-only store: opens the file read-write if it can be written now, and
// nothing is moved aside on the way.
bool Reopen(Store& st) {
    if (!st.mayReopen) return false;
    std::error_code ec;
    fs::create_directories(st.file.parent_path(), ec);
    if (ec) return false;
    if (st.lockFd < 0) {
        int fd = -1;
        const LockResult lock = TakeFolderLock(st.file.parent_path(), fd);
        if (lock == LockResult::InUse) return false;
        st.lockFd = fd;
    }
    Connection c;
    if (TryOpen(c, st.file, Access::ReadWrite).result != OpenResult::Ok) return false;
    st.conn.Swap(c);
    st.mode = Mode::Writable;
    st.writeFailing = false;
    return true;
}

// Writes what waits, reopening a store that could not be written when it may be now.
bool Save(Store& st, int busyMs) {
    if (st.waiting.empty()) return true;
    if (st.mode == Mode::Closed || st.batchDepth > 0) return false;
    if (st.mode != Mode::Writable && !Reopen(st)) return false;
    return CommitWaiting(st, busyMs);
}

bool Write(const std::string& key, PlayerPrefs::Entry&& e) {
    Store& st = g_store;
    if (!Ready()) return false;
    // The common case goes straight to the file, with nothing kept in memory.
    if (st.mode == Mode::Writable && st.waiting.empty() && st.batchDepth == 0) {
        const int rc = Upsert(st.conn.set, key, e);
        if (rc == SQLITE_DONE) return true;
        NoteCommitFailure(st, rc);
        if (!sqlite3_get_autocommit(st.conn.db)) sqlite3_exec(st.conn.db, "ROLLBACK", nullptr, nullptr, nullptr);
        st.waiting.insert_or_assign(key, std::move(e));
        return false;
    }
    st.waiting.insert_or_assign(key, std::move(e));
    return Save(st, st.writeFailing ? 0 : kBusyTimeoutMs);
}

void ResetStore(Store& st) {
    st.conn.Close();
    ReleaseFolderLock(st);
    st.mode = Mode::Closed;
    st.file.clear();
    st.waiting.clear();
    st.mayReopen = st.writeFailing = st.warnedUnsaved = st.readFailing = false;
    st.lastFailure.clear();
    st.batchDepth = 0;
}

// Opens the store file once the folder is held: checks it, moves damage aside, and falls back to
// reading only when writing cannot work.
bool OpenFile(Store& st) {
    const fs::path& file = st.file;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    const bool exists = fs::exists(status);
    bool hadData = exists && fs::is_regular_file(status) && fs::file_size(file, ec) > 0;
    Connection c;
    Attempt a;
    if (exists && !fs::is_regular_file(status)) {
        // A folder or a pipe in the file's place: SQLite cannot open it, or would wait on it forever.
        a.result = OpenResult::Damaged;
        a.why = "it is not a file";
    } else {
        MoveAsideStrangeSideFiles(file);
        a = TryOpen(c, file, Access::ReadWrite);
    }
    if (a.result == OpenResult::Damaged) {
        c.Close();
        fs::path aside;
        if (!DamagedFile::MoveAside(file, aside)) {
            Log::Error("preferences: " + file.string() + " is damaged (" + a.why +
                       ") and cannot be moved aside; this session's changes are kept in memory only");
            st.mode = Mode::MemoryOnly;
            return false;
        }
        Log::Warning("preferences: " + file.string() + " was damaged (" + a.why + "); moved it to " + aside.string() +
                     " and started with empty preferences");
        hadData = false;
        a = TryOpen(c, file, Access::ReadWrite);
        if (a.result == OpenResult::Damaged) a.result = OpenResult::Failed;
    }
    if (a.result == OpenResult::Failed && hadData) {
        // A full disk has no room for the journal files, a read-only medium no way to make them:
        // the saved values are still read, and changes wait until the file can be written.
        Connection ro;
        Attempt r = TryOpen(ro, file, Access::ReadOnly);
        if (r.result != OpenResult::ReadOnly && !IsBusy(a.rc) && WalIsEmpty(file)) {
            // Without commits in a log beside it, the file alone is the whole store.
            ro.Close();
            r = TryOpen(ro, file, Access::Immutable);
        }
        if (r.result == OpenResult::ReadOnly) {
            c.Swap(ro);
            a.result = OpenResult::ReadOnly;
        }
    }
    switch (a.result) {
    case OpenResult::Ok:
        st.conn.Swap(c);
        st.mode = Mode::Writable;
        return true;
    case OpenResult::ReadOnly:
        st.conn.Swap(c);
        st.mode = Mode::ReadOnly;
        st.mayReopen = true;
        st.warnedUnsaved = true;
        st.lastFailure = a.why;
        Log::Warning("preferences: " + file.string() + " can be read but not written (" + a.why +
                     "); changes are kept in memory and written when it can take them");
        return true;
    default:
        st.mode = Mode::MemoryOnly;
        st.mayReopen = !hadData;
        st.warnedUnsaved = true;
        st.lastFailure = a.why;
        Log::Error("preferences: cannot open " + file.string() + " (" + a.why + "); " +
                   (hadData ? "this session's changes are kept in memory only"
                            : "changes are kept in memory and written when it can be made"));
        return false;
    }
}

} // namespace

bool PlayerPrefs::Open(const std::string& dataDir) {
    Close();
    Store& st = g_store;
    st.folderInUse = false;
    st.warnedClosed = false;
    const fs::path dir = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
    st.file = dir / kFileName;
    st.mode = Mode::MemoryOnly;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("preferences: cannot create folder " + dir.string() + ": " + ec.message());
        st.mayReopen = true;
        st.warnedUnsaved = true;
        st.lastFailure = ec.message();
        return false;
    }
    if (TakeFolderLock(dir, st.lockFd) == LockResult::InUse) {
        // Two games on one folder would overwrite each other's progress: the caller refuses to run.
        ResetStore(st);
        st.folderInUse = true;
        return false;
    }
    return OpenFile(st);
}

void PlayerPrefs::Close() {
    Store& st = g_store;
    if (!st.waiting.empty() && st.mode != Mode::Closed) {
        st.batchDepth = 0;
        st.warnedUnsaved = true;  // the error below says it, once
        if (!Save(st, kCloseBusyTimeoutMs))
            Log::Error("preferences: could not write " + std::to_string(st.waiting.size()) + " waiting changes to " +
                       st.file.string() + " (" + st.lastFailure + ")");
    }
    ResetStore(st);
}

bool PlayerPrefs::IsOpen() { return g_store.conn.db != nullptr; }

bool PlayerPrefs::FolderInUse() { return g_store.folderInUse; }

std::string PlayerPrefs::DataFolder() {
    const Store& st = g_store;
    if (st.mode == Mode::Closed || st.file.empty()) return "";
    std::error_code ec;
    const fs::path dir = fs::absolute(st.file.parent_path(), ec);
    std::string out = ec ? st.file.parent_path().string() : dir.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool PlayerPrefs::IsDegraded() {
    const Store& st = g_store;
    return st.mode == Mode::ReadOnly || st.mode == Mode::MemoryOnly || (st.mode == Mode::Writable && st.writeFailing);
}

bool PlayerPrefs::Flush() { return Save(g_store, g_store.writeFailing ? 0 : kBusyTimeoutMs); }

PlayerPrefs::Batch::Batch() { ++g_store.batchDepth; }

PlayerPrefs::Batch::~Batch() {
    Store& st = g_store;
    if (st.batchDepth > 0 && --st.batchDepth == 0) Save(st, st.writeFailing ? 0 : kBusyTimeoutMs);
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t def) {
    if (!Ready()) return def;
    if (const Entry* e = Waiting(key)) return e->isInt ? e->intValue : def;
    if (!g_store.conn.db) return def;
    StatementUse use{g_store.conn.get};
    if (!Find(use.s, key) || sqlite3_column_int(use.s, 0) != kKindInt ||
        sqlite3_column_type(use.s, 1) != SQLITE_INTEGER)
        return def;
    const sqlite3_int64 v = sqlite3_column_int64(use.s, 1);
    // Only a hand-edited file can hold a wider integer; treat it as unreadable.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return def;
    return static_cast<int32_t>(v);
}

bool PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    Entry e;
    e.isInt = true;
    e.intValue = value;
    return Write(key, std::move(e));
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    if (!Ready()) return def;
    if (const Entry* e = Waiting(key)) return e->isInt ? def : e->text;
    if (!g_store.conn.db) return def;
    StatementUse use{g_store.conn.get};
    if (!Find(use.s, key) || sqlite3_column_int(use.s, 0) != kKindString ||
        sqlite3_column_type(use.s, 1) != SQLITE_TEXT)
        return def;
    const unsigned char* text = sqlite3_column_text(use.s, 1);
    const int bytes = sqlite3_column_bytes(use.s, 1);
    return text ? std::string(reinterpret_cast<const char*>(text), bytes) : std::string();
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Entry e;
    e.text = value;
    return Write(key, std::move(e));
}

bool PlayerPrefs::HasKey(const std::string& key) {
    if (!Ready()) return false;
    if (Waiting(key)) return true;
    if (!g_store.conn.db) return false;
    StatementUse use{g_store.conn.has};
    return Find(use.s, key);
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
    std::vector<Entry> out;
    if (!Ready()) return out;
    std::map<std::string, Entry> merged;
    if (sqlite3* db = g_store.conn.db) {
        // Rare (dumps and tools), so a statement of its own rather than a cached one.
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                Entry e;
                e.key = ColumnText(s, 0);
                const int kind = sqlite3_column_int(s, 1);
                const int type = sqlite3_column_type(s, 2);
                const sqlite3_int64 v = type == SQLITE_INTEGER ? sqlite3_column_int64(s, 2) : 0;
                // Rows a reader would not accept (a wider integer, a kind that does not match) are not values.
                if (kind == kKindInt && type == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
                    v <= std::numeric_limits<int32_t>::max()) {
                    e.isInt = true;
                    e.intValue = static_cast<int32_t>(v);
                } else if (kind == kKindString && type == SQLITE_TEXT) {
                    e.text = ColumnText(s, 2);
                } else {
                    continue;
                }
                std::string key = e.key;
                merged.insert_or_assign(std::move(key), std::move(e));
            }
            if (rc == SQLITE_DONE) g_store.readFailing = false;
        }
        if (rc != SQLITE_DONE) Report(g_store.readFailing, "read", rc);
        sqlite3_finalize(s);
    }
    for (const auto& [key, e] : g_store.waiting) {
        Entry copy = e;
        copy.key = key;
        merged.insert_or_assign(key, std::move(copy));
    }
    out.reserve(merged.size());
    for (auto& [key, e] : merged) out.push_back(std::move(e));
    return out;
}
