#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The store's in-app review service of the desktop build. A request yields a token (or the
// configured error) after a short delay; a launch with that token shows the review dialog (five
// stars and "Not now") and completes when the dialog closes, or fails with the configured error.
// As on a phone, the game is never told whether the player rated. Answers come in Tick, on the
// main thread at a frame boundary.
class ReviewService {
public:
    struct Settings {
        std::string requestError;  // "" = the request succeeds; else the error it reports
        std::string launchError;   // "" = the dialog shows; else the launch fails with this
        float requestDelay = 0.5f;  // seconds until the request answers
        // Seconds the dialog stays before a simulated player closes it; < 0: it waits for a person.
        float autoCloseAfter = 2.f;
    };
    struct Outcome {
        bool ok = false;
        std::string error;
        int64_t token = 0;  // of a request that succeeded
    };
    using Callback = std::function<void(const Outcome&)>;

    explicit ReviewService(Settings settings) : settings_(std::move(settings)) {}

    void RequestReviewFlow(Callback done);
    // A token not handed out by a request, or used already, fails ("invalid request").
    void LaunchReviewFlow(int64_t token, Callback done);

    void Tick(float seconds);

    // The dialog, drawn by the game's overlay: shown when a launch starts, closed by Close().
    std::function<void()> onShowDialog;
    std::function<void()> onHideDialog;
    bool dialogShown() const { return dialog_.has_value(); }
    // The player picked `stars` (1 to 5), or 0 for "Not now": the dialog closes and the launch completes.
    void Close(int stars);
    // The stars given in dialogs so far (0 for "Not now"), oldest first: the store keeps them.
    const std::vector<int>& ratings() const { return ratings_; }

    Settings& settings() { return settings_; }
    int requests() const { return requests_; }

private:
    struct Pending {
        float left;
        Callback done;
        Outcome outcome;
    };
    struct Dialog {
        float open = 0.f;
        Callback done;
    };
    Settings settings_;
    std::vector<Pending> pending_;
    std::optional<Dialog> dialog_;
    std::vector<int64_t> issued_;
    std::vector<int> ratings_;
    int64_t nextToken_ = 1;
    int requests_ = 0;
};
