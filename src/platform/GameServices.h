#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

// The game-services platform of the desktop build: a local player profile that signs in, and
// leaderboards, kept in gameservices.sqlite3 in the data folder. Every statement is prepared with
// bound values, so a board id or a profile name is data, never SQL. A sign-in answers in the
// next Tick (as a platform answers later, never inside the call); it can be made to fail for tests.
class GameServices {
public:
    struct Settings {
        bool signInFails = false;        // the sign-in answers "failed" (no profile, no network)
        std::string profileName;         // the local profile's shown name; "" = the account's name
    };
    struct Score {
        std::string profile;
        int64_t score = 0;
        std::string when;  // local ISO time of the report
    };
    using AuthCallback = std::function<void(bool success)>;

    static constexpr const char* kFileName = "gameservices.sqlite3";

    // Opens or creates <dataDir>/gameservices.sqlite3 (empty folder: kept in memory). A damaged
    // file is moved aside (gameservices.sqlite3.damaged-<time>) and the boards start empty.
    GameServices(const std::string& dataDir, Settings settings);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // The platform's set-up, in its order: a default client configuration, initialise, activate.
    void Initialize();
    void Activate();
    bool active() const { return active_; }
    // Starts signing the local profile in; `done` runs in a later Tick.
    void Authenticate(AuthCallback done);
    bool IsAuthenticated() const { return signedIn_; }
    const std::string& profileName() const { return settings_.profileName; }
    // Reports a score to a board (kept with the profile); false when signed out or not kept.
    bool ReportScore(const std::string& board, int64_t score);
    // The best scores of a board, highest first (at most `limit`).
    std::vector<Score> TopScores(const std::string& board, int limit = 10) const;
    // The profile's own best on a board, 0 without one.
    int64_t BestScore(const std::string& board) const;
    // Asks the game to show the leaderboard page (the page is the game's own: it is set here).
    void ShowLeaderboardUI();
    std::function<void()> onShowLeaderboard;

    // Delivers the answers that are due (main thread, at a frame boundary).
    void Tick();
    void SetSignInFails(bool fails) { settings_.signInFails = fails; }

private:
    bool Exec(const char* sql);
    // Opens the file and makes its tables; SQLite's primary result code (SQLITE_OK when usable).
    int OpenStore(const std::string& path);
    sqlite3* db_ = nullptr;
    Settings settings_;
    bool active_ = false, initialized_ = false, signedIn_ = false;
    std::vector<AuthCallback> pending_;
};
