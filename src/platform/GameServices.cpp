/*
 * Keeps a player profile and score boards in an SQLite database and answers like an online
 * platform. The constructor opens the store; when that fails db_ stays null, so sign-ins and
 * reports fail and the readers return nothing or 0. Initialize has to come before Activate, and
 * Activate before the Tick that answers a sign-in. Authenticate only queues a callback; Tick does
 * the work and sets signedIn_, which ReportScore requires, while TopScores and BestScore read
 * without it.
 */
#include "platform/GameServices.h"
#include "platform/DamagedFile.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include <sqlite3.h>
#include <cstdlib>
#include <filesystem>

GameServices::GameServices(const std::string& dataDir, Settings settings) : settings_(std::move(settings)) {
    if (settings_.profileName.empty()) {
        const char* user = std::getenv("USER");
        // An unset or empty USER ends as Player, so the name that keys the profile row is never
        // empty.
        settings_.profileName = user && *user ? user : "Player";
    }
    const std::string path = dataDir.empty() ? std::string(":memory:") : dataDir + "/" + kFileName;
    // A pipe in the store's place would fail every statement (or wait on it): it goes aside.
    if (!dataDir.empty()) Files::MoveAsideIfSpecial(path);
    int rc = OpenStore(path);
    // Only these two codes mean that the contents are bad. After any other, such as a locked or
    // unreadable file, the data may be intact and stays in place.
    if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) {
        // A damaged file would keep the leaderboards off for good: it is kept aside, and the
        // boards start anew.
        std::filesystem::path aside;
        if (DamagedFile::MoveAside(path, aside)) {
            Log::Warning("game services: " + path + " is damaged; moved to " + aside.string() + " and started anew");
            rc = OpenStore(path);
        }
    }
    if (rc != SQLITE_OK) Log::Warning("game services: " + path + " cannot be used; the leaderboards are off");
}

int GameServices::OpenStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        // SQLite hands back a handle even when the open fails, unless it could not allocate one;
        // the handle holds the error and must still be closed. The mask reduces an extended code
        // to its primary one: 779 (SQLITE_CORRUPT_INDEX) becomes 11, SQLITE_CORRUPT, which the
        // constructor tests for.
        const int rc = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_NOMEM;
        Log::Warning("game services: cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        sqlite3_close(db_);
        db_ = nullptr;
        return rc;
    }
    sqlite3_busy_timeout(db_, 200);
    // The scores are not worth a disk sync per report: with the log a crash loses nothing committed,
    // and a power cut at worst the last reports, never the file. The tables are made in one go.
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") || !Exec("BEGIN;") ||
        !Exec("CREATE TABLE IF NOT EXISTS profile(name TEXT PRIMARY KEY, signed_in_at TEXT NOT NULL);") ||
        !Exec("CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, profile TEXT NOT NULL, score INTEGER NOT NULL,"
              " reported_at TEXT NOT NULL);") ||
        !Exec("CREATE INDEX IF NOT EXISTS scores_by_board ON scores(board, score DESC);") || !Exec("COMMIT;")) {
        // Read before the close, because the code lives in the handle.
        const int rc = sqlite3_errcode(db_) & 0xff;
        sqlite3_close(db_);
        db_ = nullptr;
        // SQLITE_OK beside a null db_ would make the constructor skip its warning.
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    return SQLITE_OK;
}

GameServices::~GameServices() {
    if (db_) sqlite3_close(db_);
}

bool GameServices::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    Log::Warning(std::string("game services: ") + (err ? err : "error"));
    sqlite3_free(err);
    return false;
}

void GameServices::Initialize() {
    initialized_ = true;
    Log::Info("game services: initialised with the default client configuration");
}

// Called before Initialize, this leaves active_ false and sign-ins fail.
void GameServices::Activate() { active_ = initialized_; }

void GameServices::Authenticate(AuthCallback done) { pending_.push_back(std::move(done)); }

void GameServices::Tick() {
    if (pending_.empty()) return;
    std::vector<AuthCallback> answers;
    // The swap lets a callback call Authenticate again: the new request lands in the emptied
    // pending_ and waits for the next Tick, and the vector being looped over does not change.
    answers.swap(pending_);
    bool ok = active_ && db_ && !settings_.signInFails;
    if (ok) {
        sqlite3_stmt* st = nullptr;
        // Signing in again under the same name only renews the time in its one row.
        ok = sqlite3_prepare_v2(db_, "INSERT INTO profile(name, signed_in_at) VALUES(?1, ?2) ON CONFLICT(name) DO "
                                     "UPDATE SET signed_in_at = excluded.signed_in_at;", -1, &st, nullptr) == SQLITE_OK;
        const std::string now = WallClock::ToText(WallClock::Now());
        if (ok) {
            sqlite3_bind_text(st, 1, settings_.profileName.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, now.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        // Finalizing null does nothing, so a failed prepare can come through here too.
        sqlite3_finalize(st);
    }
    // Once signed in, a later failure does not sign the player out, though its callbacks still get
    // false.
    signedIn_ = signedIn_ || ok;
    Log::Info(ok ? "game services: signed in as " + settings_.profileName : std::string("game services: sign-in failed"));
    // One attempt answers all the waiting requests; calling an empty std::function would throw.
    for (AuthCallback& cb : answers)
        if (cb) cb(ok);
}

// Adds a row for each report, even a lower or repeated score; picking the best is left to the
// readers.
bool GameServices::ReportScore(const std::string& board, int64_t score) {
    if (!signedIn_ || !db_) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT INTO scores(board, profile, score, reported_at) VALUES(?1, ?2, ?3, ?4);", -1,
                           &st, nullptr) != SQLITE_OK)
        return false;
    const std::string now = WallClock::ToText(WallClock::Now());
    sqlite3_bind_text(st, 1, board.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, settings_.profileName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 3, score);
    sqlite3_bind_text(st, 4, now.c_str(), -1, SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    if (!ok) Log::Warning(std::string("game services: score not kept: ") + sqlite3_errmsg(db_));
    return ok;
}

std::vector<GameServices::Score> GameServices::TopScores(const std::string& board, int limit) const {
    std::vector<Score> out;
    if (!db_) return out;
    sqlite3_stmt* st = nullptr;
    // Equal scores rank by rowid, the earlier row first: reports of 50, 70 and 70 come out as the
    // first 70, the second 70, then 50.
    if (sqlite3_prepare_v2(db_, "SELECT profile, score, reported_at FROM scores WHERE board = ?1 "
                                "ORDER BY score DESC, rowid ASC LIMIT ?2;", -1, &st, nullptr) != SQLITE_OK)
        return out;
    sqlite3_bind_text(st, 1, board.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, limit);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Score s;
        // The text belongs to SQLite and lasts only until the next step, so it is copied; a NULL
        // column leaves the string empty.
        if (const unsigned char* p = sqlite3_column_text(st, 0)) s.profile = reinterpret_cast<const char*>(p);
        s.score = sqlite3_column_int64(st, 1);
        if (const unsigned char* w = sqlite3_column_text(st, 2)) s.when = reinterpret_cast<const char*>(w);
        out.push_back(std::move(s));
    }
    sqlite3_finalize(st);
    return out;
}

int64_t GameServices::BestScore(const std::string& board) const {
    if (!db_) return 0;
    sqlite3_stmt* st = nullptr;
    int64_t best = 0;
    if (sqlite3_prepare_v2(db_, "SELECT MAX(score) FROM scores WHERE board = ?1 AND profile = ?2;", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, board.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, settings_.profileName.c_str(), -1, SQLITE_TRANSIENT);
        // MAX over no rows still yields one row, holding NULL, which reads as 0.
        if (sqlite3_step(st) == SQLITE_ROW) best = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return best;
}

void GameServices::ShowLeaderboardUI() {
    Log::Info("game services: leaderboard page");
    if (onShowLeaderboard) onShowLeaderboard();
}
