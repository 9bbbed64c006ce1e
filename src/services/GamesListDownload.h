#pragma once
#include "services/MyGamesData.h"
#include "platform/HttpClient.h"
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The download of the maker's games list: "MyGames.json" under the configured secure base address,
// with a throw-away number after "?t" so no cache between here and the host answers an old list.
// The answer is read on the main thread at a frame boundary; only a 200 answer holding a games
// list is a success.
class GamesListDownload {
public:
    using Done = std::function<void(bool ok, std::vector<MyGamesData> games, const std::string& problem)>;
    static constexpr size_t kMaxBytes = 1u << 20;  // a list of a few dozen games is a few KB
    static constexpr long kTimeoutMs = 15000;

    // The numbers after "?t" come from a generator of its own, seeded from the run's seed: a run
    // asks for the same addresses every time, and the match's draws never move.
    explicit GamesListDownload(uint64_t seed = 0);
    void Seed(uint64_t seed);
    ~GamesListDownload();
    GamesListDownload(const GamesListDownload&) = delete;
    GamesListDownload& operator=(const GamesListDownload&) = delete;

    // Starts a download, replacing one still on its way; `done` runs in a later frame.
    void Start(const std::string& baseUrl, Done done);
    // Forgets the download on its way: its answer will never be read.
    void Cancel();
    // The number the next download puts after "?t", below 10^10.
    uint64_t NextNumber();
    bool busy() const { return ticket_ != 0; }
    // The address asked for: base + "MyGames.json?t" + number (number below 10^10).
    static std::string Address(const std::string& baseUrl, uint64_t number);

private:
    std::mt19937_64 random_;  // its own, so a download never moves the match's draws
    HttpClient::Ticket ticket_ = 0;
};
