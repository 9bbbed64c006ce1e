/*
 * Relays the game's events to its screens through a single hidden object. Get hands that object
 * out as a plain MatchEvents, so a publisher makes one virtual call and the matching override
 * passes it through Each to the subscriber list. Subscribe and Unsubscribe edit the same list,
 * which is shared by the whole program.
 */
#include "game/MatchEvents.h"
#include "game/Subscribers.h"

namespace {
// Hands every call to each subscriber.
class Fanout : public MatchEvents {
public:
    Subscribers<MatchEvents> subscribers;

    // Params come from the method's signature and Args from the call, deduced apart so that they
    // need not match exactly: a `const std::string&` parameter and a std::string argument still
    // compile together.
    template <class... Params, class... Args>
    void Each(void (MatchEvents::*op)(Params...), Args&&... args) {
        // The arguments go on as named values, not forwarded, because several subscribers receive
        // the same ones and a move would leave the later ones an emptied value.
        subscribers.Each(op, args...);
    }

    // Each event needs its override here. One added to MatchEvents alone would still compile, but
    // publishing it would run the empty base body and reach no subscriber.
    void OnGameReady() override { Each(&MatchEvents::OnGameReady); }
    void OnDarkModeChanged(bool dark) override { Each(&MatchEvents::OnDarkModeChanged, dark); }
    void OnLanguageChanged() override { Each(&MatchEvents::OnLanguageChanged); }
    void OnCoinsChanged() override { Each(&MatchEvents::OnCoinsChanged); }
    void OnRateUsDue() override { Each(&MatchEvents::OnRateUsDue); }
    void OnConsentAsked(bool ask) override { Each(&MatchEvents::OnConsentAsked, ask); }
    void OnReviewFallback() override { Each(&MatchEvents::OnReviewFallback); }
    void OnFreeCoinGamesWanted() override { Each(&MatchEvents::OnFreeCoinGamesWanted); }
    void OnFreeCoinPanelWanted() override { Each(&MatchEvents::OnFreeCoinPanelWanted); }
    void OnRewardedAdPaid(RewardedAd kind) override { Each(&MatchEvents::OnRewardedAdPaid, kind); }
    void OnRewardedAdMissed(RewardedAd kind) override { Each(&MatchEvents::OnRewardedAdMissed, kind); }
    void OnMatchStarting() override { Each(&MatchEvents::OnMatchStarting); }
    void OnMatchStarted() override { Each(&MatchEvents::OnMatchStarted); }
    void OnModeSetUp(GameMode mode, Vector2 pivot) override { Each(&MatchEvents::OnModeSetUp, mode, pivot); }
    void OnLocalScoreChanged() override { Each(&MatchEvents::OnLocalScoreChanged); }
    // The name travels by reference down to the subscribers, so one that shows it later has to
    // copy it.
    void OnKillNotice(const std::string& victim) override { Each(&MatchEvents::OnKillNotice, victim); }
    void OnLocalCellDied() override { Each(&MatchEvents::OnLocalCellDied); }
    void OnMatchEnded(const MatchResult& result) override { Each(&MatchEvents::OnMatchEnded, result); }
    void OnLifeContinued() override { Each(&MatchEvents::OnLifeContinued); }
    void OnAbilityCooldown(Ability ability, float left) override { Each(&MatchEvents::OnAbilityCooldown, ability, left); }
    void OnArenaClosing() override { Each(&MatchEvents::OnArenaClosing); }
    void OnAliveCountChanged(int32_t alive) override { Each(&MatchEvents::OnAliveCountChanged, alive); }
    void OnZoneStageChanged(int32_t stage) override { Each(&MatchEvents::OnZoneStageChanged, stage); }
    void OnClosingCountdown(int32_t left) override { Each(&MatchEvents::OnClosingCountdown, left); }
    void OnScoreBoardChecked() override { Each(&MatchEvents::OnScoreBoardChecked); }
    void OnTagWon(TagModeColor color) override { Each(&MatchEvents::OnTagWon, color); }
    void OnBreakCountdown(float seconds) override { Each(&MatchEvents::OnBreakCountdown, seconds); }
    void OnBreakCountdownHidden() override { Each(&MatchEvents::OnBreakCountdownHidden); }
    void OnBreakStarted() override { Each(&MatchEvents::OnBreakStarted); }
    void OnBreakEnded() override { Each(&MatchEvents::OnBreakEnded); }
};

// Built on the first call, so subscribing works even during another file's static set-up.
Fanout& All() {
    static Fanout all;
    return all;
}
}  // namespace

MatchEvents& MatchEvents::Get() { return All(); }

void MatchEvents::Subscribe(MatchEvents* subscriber) { All().subscribers.Add(subscriber); }

void MatchEvents::Unsubscribe(MatchEvents* subscriber) { All().subscribers.Remove(subscriber); }
