#pragma once
#include "platform/AdapterStatus.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <vector>

class AdOverlay;
class MobileAd;
class Time;

// The ads service of the desktop game: a local ad network that behaves like a mobile one.
// Initialization reports its mediation adapters; loads take a delay and fill with a probability
// drawn from a generator of its own (so ads never shift the match's random draws); a shown ad takes
// the whole screen (the overlay), pauses the game (time scale 0, restored after) and keeps the
// game's keys away from it. Every event is queued and handed to the game in Tick, once a frame,
// outside the physics step and outside any widget's callback.
class AdNetwork {
public:
    enum class Format { Interstitial = 0, Rewarded = 1 };
    // Who ends an ad on screen: a person at its close button (a window), or a simulated viewer
    // who watches it to its end, or closes it as early as it allows (headless runs, scripts).
    enum class Viewer { Person, WatchFull, CloseEarly };

    struct Settings {
        float initializationDelay = 0.3f;  // seconds until initialization completes
        float loadDelay = 1.f;             // seconds a load takes
        float fillRate = 1.f;              // share of loads that get an ad
        std::vector<AdapterStatus> adapters;
        float interstitialLength = 8.f;      // seconds of an interstitial
        float interstitialCloseAfter = 5.f;  // seconds before its close button shows
        float rewardedLength = 15.f;         // seconds of a rewarded video; its close button shows at the end
        float rewardedSkipAfter = 5.f;       // seconds before it may be skipped (and pay nothing)
    };
    struct PerFormat {
        int interstitial = 0, rewarded = 0;
        int& operator[](Format f) { return f == Format::Interstitial ? interstitial : rewarded; }
    };
    // What the network did over the run.
    struct Stats {
        PerFormat requests, fills, shows, closes, rewards, failedToShow;
    };

    // `gameTime` is the clock the ads pause; `seed` the run's seed.
    AdNetwork(Time& gameTime, const Settings& settings, uint64_t seed);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Starts the network; `onComplete` gets the adapters' states once it is up.
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> onComplete);
    bool initialized() const { return initialized_; }
    // Once a frame, after the game's frame, with the frame's real (unscaled) length: loads finish,
    // the ad on screen plays on, and the queued events reach the game.
    void Tick(float realSeconds);

    // The outside world's answers, from now on: the fill rate (0 to 1) and the load delay of later
    // loads, and how the next shown ad ends (the ad on screen, if one is shown).
    void SetFillRate(float rate);
    void SetLoadDelay(float seconds);
    void WatchNext(Viewer viewer);
    // How ads end when no WatchNext says otherwise.
    Viewer defaultViewer = Viewer::WatchFull;
    const Settings& settings() const { return settings_; }

    void SetOverlay(AdOverlay* overlay) { overlay_ = overlay; }
    bool IsShowing() const { return shown_.has_value(); }
    Format shownFormat() const { return shown_ ? shown_->format : Format::Interstitial; }
    // Seconds the ad on screen has played.
    float shownElapsed() const { return shown_ ? static_cast<float>(shown_->elapsed) : 0.f; }
    // Whether the ad on screen may be closed now: an interstitial after its close delay, a rewarded
    // ad after its skip delay (closed before its end it pays nothing).
    bool CanCloseShownAd() const;
    // The close (or skip) button: ends the ad on screen when it may be closed.
    void CloseShownAd();
    const Stats& stats() const { return stats_; }

private:
    friend class MobileAd;
    enum class State { Idle, Loading, Loaded, Showing, Used };
    enum class EventKind { Initialized, Loaded, FailedToLoad, EarnedReward, FailedToShow, Closed };
    struct Slot {
        MobileAd* ad;
        Format format;
        State state = State::Idle;
        double loadDue = 0.0;
    };
    struct Event {
        EventKind kind;
        int ad;
    };
    struct Shown {
        int ad;
        Format format;
        Viewer viewer;
        double elapsed = 0.0;
        bool ended = false;
    };

    int Register(MobileAd* ad, Format format);
    void Unregister(int id);
    void Load(int id);
    bool IsLoaded(int id) const;
    void Show(int id);
    // Takes the ad off the screen and gives the game its clock and keys back.
    void EndShow(bool closedByViewer);
    void Deliver(const Event& e);
    double NextUnit();  // uniform in [0, 1)

    Time& time_;
    Settings settings_;
    uint64_t rng_;
    double now_ = 0.0;  // real seconds since the network was made
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::map<int, Slot> slots_;  // in id order, so a seed draws the same fills every run
    int nextId_ = 1;
    std::vector<Event> queue_, delivering_;
    std::function<void(const std::vector<AdapterStatus>&)> onInitialized_;
    std::optional<double> initializationDue_;
    bool initialized_ = false;
    std::optional<Shown> shown_;
    std::optional<Viewer> nextViewer_;
    float pausedTimeScale_ = 1.f;
    AdOverlay* overlay_ = nullptr;
    Stats stats_;
};
