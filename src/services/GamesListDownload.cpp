/*
 * Fetches the games list through the shared HTTP client and hands `done` either the parsed games
 * or a problem text. ticket_ is nonzero while a download is under way: Start cancels the earlier
 * one, and the destructor cancels the last so that its callback cannot touch a destroyed object.
 */
#include "services/GamesListDownload.h"
#include "services/JsonHelper.h"
#include "platform/Log.h"

GamesListDownload::GamesListDownload(uint64_t seed) { Seed(seed); }

void GamesListDownload::Seed(uint64_t seed) { random_.seed(seed ^ 0x6a09e667f3bcc909ull); }

uint64_t GamesListDownload::NextNumber() {
    return std::uniform_int_distribution<uint64_t>(0, 9999999999ull)(random_);
}

GamesListDownload::~GamesListDownload() { Cancel(); }

std::string GamesListDownload::Address(const std::string& baseUrl, uint64_t number) {
    // The remainder keeps ten digits at most: 10000000007 becomes 7. Numbers from NextNumber pass
    // unchanged.
    return baseUrl + "MyGames.json?t" + std::to_string(number % 10000000000ull);
}

void GamesListDownload::Start(const std::string& baseUrl, Done done) {
    Cancel();
    HttpRequest request;
    request.url = Address(baseUrl, NextNumber());
    request.timeoutMs = kTimeoutMs;
    request.maxBytes = kMaxBytes;
    ticket_ = HttpClient::Shared().Get(std::move(request), [this, done = std::move(done)](const HttpResponse& r) {
        // Cleared before `done` runs, so `done` may call Start again and the new ticket is kept.
        ticket_ = 0;
        std::vector<MyGamesData> games;
        std::string problem;
        if (!r.transportOk) {
            problem = r.error;
        } else if (r.status != 200) {
            problem = "the host answered " + std::to_string(r.status);
        } else if (!JsonHelper::FromJsonWrapped(r.body, games, problem)) {
            problem = "the answer " + problem;
        }
        if (!problem.empty()) {
            Log::Warning("games list: " + problem);
            done(false, {}, problem);
            return;
        }
        done(true, std::move(games), "");
    });
}

void GamesListDownload::Cancel() {
    if (ticket_) HttpClient::Shared().Cancel(ticket_);
    ticket_ = 0;
}
