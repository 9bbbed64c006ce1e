#include "platform/AdNetwork.h"
#include "platform/AdOverlay.h"
#include "platform/Input.h"
#include "platform/RewardedAd.h"
#include "platform/Time.h"
#include <algorithm>
#include <cmath>

namespace {
// Frame lengths add up with rounding: a step this close to a deadline counts as reaching it.
constexpr double kEpsilon = 1e-6;
}

AdNetwork::AdNetwork(Time& gameTime, const Settings& settings, uint64_t seed)
    : time_(gameTime), settings_(settings), rng_(seed ^ 0x6164732d6e657477ull) {
    SetFillRate(settings.fillRate);
    SetLoadDelay(settings.loadDelay);
}

AdNetwork::~AdNetwork() {
    // The game's clock may be gone by now; its keys are not.
    if (shown_) Input::SetGameBlocked(false);
}

double AdNetwork::NextUnit() {
    // SplitMix64: a stream of its own, so ad outcomes never move the game's draws.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

void AdNetwork::Initialize(std::function<void(const std::vector<AdapterStatus>&)> onComplete) {
    onInitialized_ = std::move(onComplete);
    if (initialized_) queue_.push_back({EventKind::Initialized, 0});
    else if (!initializationDue_) initializationDue_ = now_ + std::max(0.f, settings_.initializationDelay);
}

void AdNetwork::SetFillRate(float rate) {
    if (std::isnan(rate)) return;
    settings_.fillRate = std::clamp(rate, 0.f, 1.f);
}

void AdNetwork::SetLoadDelay(float seconds) {
    if (std::isnan(seconds)) return;
    settings_.loadDelay = std::max(0.f, seconds);
}

void AdNetwork::WatchNext(Viewer viewer) {
    if (shown_) shown_->viewer = viewer;
    else nextViewer_ = viewer;
}

int AdNetwork::Register(MobileAd* ad, Format format) {
    const int id = nextId_++;
    slots_.emplace(id, Slot{ad, format});
    return id;
}

void AdNetwork::Unregister(int id) {
    if (shown_ && shown_->ad == id) EndShow(false);
    slots_.erase(id);
}

void AdNetwork::Load(int id) {
    auto it = slots_.find(id);
    if (it == slots_.end()) return;
    Slot& s = it->second;
    if (s.state == State::Showing) return;  // an ad on screen is not loaded again
    s.state = State::Loading;
    s.loadDue = now_ + settings_.loadDelay;
    ++stats_.requests[s.format];
}

bool AdNetwork::IsLoaded(int id) const {
    auto it = slots_.find(id);
    return it != slots_.end() && it->second.state == State::Loaded;
}

void AdNetwork::Show(int id) {
    auto it = slots_.find(id);
    if (it == slots_.end()) return;
    Slot& s = it->second;
    // One ad at a time, and only a loaded one, once.
    if (shown_ || s.state != State::Loaded) {
        ++stats_.failedToShow[s.format];
        queue_.push_back({EventKind::FailedToShow, id});
        return;
    }
    s.state = State::Showing;
    ++stats_.shows[s.format];
    shown_ = Shown{id, s.format, nextViewer_.value_or(defaultViewer)};
    nextViewer_.reset();
    // As a phone app is paused behind a full-screen ad.
    pausedTimeScale_ = time_.timeScale;
    time_.timeScale = 0.f;
    Input::SetGameBlocked(true);
    if (overlay_) {
        const bool rewarded = s.format == Format::Rewarded;
        overlay_->Show(rewarded, rewarded ? settings_.rewardedLength : settings_.interstitialLength,
                       rewarded ? settings_.rewardedSkipAfter : settings_.interstitialCloseAfter);
    }
}

bool AdNetwork::CanCloseShownAd() const {
    if (!shown_) return false;
    if (shown_->format == Format::Rewarded)
        return shown_->ended || shown_->elapsed + kEpsilon >= settings_.rewardedSkipAfter;
    return shown_->elapsed + kEpsilon >= settings_.interstitialCloseAfter;
}

void AdNetwork::CloseShownAd() {
    if (CanCloseShownAd()) EndShow(true);
}

void AdNetwork::EndShow(bool closedByViewer) {
    const Shown sh = *shown_;
    shown_.reset();
    auto it = slots_.find(sh.ad);
    if (it != slots_.end()) it->second.state = State::Used;
    time_.timeScale = pausedTimeScale_;
    Input::SetGameBlocked(false);
    if (overlay_) overlay_->Hide();
    if (!closedByViewer) return;
    ++stats_.closes[sh.format];
    queue_.push_back({EventKind::Closed, sh.ad});
}

void AdNetwork::Tick(float realSeconds) {
    const double dt = realSeconds > 0.f ? realSeconds : 0.0;
    now_ += dt;
    if (initializationDue_ && now_ + kEpsilon >= *initializationDue_) {
        initializationDue_.reset();
        initialized_ = true;
        queue_.push_back({EventKind::Initialized, 0});
    }
    for (auto& [id, s] : slots_) {
        if (s.state != State::Loading || now_ + kEpsilon < s.loadDue) continue;
        const bool filled = NextUnit() < settings_.fillRate;
        s.state = filled ? State::Loaded : State::Idle;
        if (filled) ++stats_.fills[s.format];
        queue_.push_back({filled ? EventKind::Loaded : EventKind::FailedToLoad, id});
    }
    if (shown_) {
        Shown& sh = *shown_;
        sh.elapsed += dt;
        const bool rewarded = sh.format == Format::Rewarded;
        const float length = rewarded ? settings_.rewardedLength : settings_.interstitialLength;
        if (!sh.ended && sh.elapsed + kEpsilon >= length) {
            sh.ended = true;
            // The reward is earned when the video ends, while it is still on screen.
            if (rewarded) {
                ++stats_.rewards[sh.format];
                queue_.push_back({EventKind::EarnedReward, sh.ad});
            }
        }
        const bool viewerDone = (sh.viewer == Viewer::WatchFull && sh.ended) ||
                                (sh.viewer == Viewer::CloseEarly && CanCloseShownAd());
        if (overlay_) overlay_->Step(static_cast<float>(sh.elapsed), sh.ended, CanCloseShownAd());
        // The overlay may have been closed from its keys meanwhile.
        if (viewerDone && shown_) EndShow(true);
    }
    // Events that handlers raise now wait for the next frame.
    delivering_.swap(queue_);
    for (const Event& e : delivering_) Deliver(e);
    delivering_.clear();
}

void AdNetwork::Deliver(const Event& e) {
    if (e.kind == EventKind::Initialized) {
        auto done = onInitialized_;
        if (done) done(settings_.adapters);
        return;
    }
    auto it = slots_.find(e.ad);
    if (it == slots_.end()) return;  // destroyed meanwhile: its events go with it
    MobileAd* ad = it->second.ad;
    // A copy: the handler may destroy the ad it belongs to.
    std::function<void()> handler;
    switch (e.kind) {
        case EventKind::Loaded: handler = ad->OnAdLoaded; break;
        case EventKind::FailedToLoad: handler = ad->OnAdFailedToLoad; break;
        case EventKind::FailedToShow: handler = ad->OnAdFailedToShow; break;
        case EventKind::Closed: handler = ad->OnAdClosed; break;
        case EventKind::EarnedReward:
            if (it->second.format == Format::Rewarded) handler = static_cast<RewardedAd*>(ad)->OnUserEarnedReward;
            break;
        case EventKind::Initialized: break;
    }
    if (handler) handler();
}
