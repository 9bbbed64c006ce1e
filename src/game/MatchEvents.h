#pragma once
#include "game/GameEnums.h"
#include "platform/Vector2.h"
#include <cstdint>
#include <string>

// The one channel from the game to its screens: the match and the services publish what happened,
// the screens subscribe (in their Build) and read the game's state for whatever else they show.
// Nothing is read back, so a match plays the same with no screen subscribed (a test, a server).
// Like MatchListener, every call goes to each subscriber in the order they subscribed.
class MatchEvents {
public:
    // What a life ended with, as the end-of-match card shows it.
    struct MatchResult {
        int32_t lastScore = 0;
        int32_t totalKills = 0;
        float timeAlive = 0.f;
        int32_t coins = 0;
        int32_t lastMass = 0;
        int32_t xp = 0;  // earned, not saved yet: the card saves it
        int32_t battleRoyalePos = 0;
    };
    enum class Ability { Boost, Bomb };
    // The ad kinds of AdsManager::VideoAdType, in its order.
    enum class RewardedAd { Life = 0, SpinWheel = 1, Skin = 2, StartBigger = 3 };

    virtual ~MatchEvents() = default;

    // --- the game around the match
    virtual void OnGameReady() {}  // the start-up is done: the menu may show
    virtual void OnDarkModeChanged(bool dark) {}
    virtual void OnLanguageChanged() {}
    virtual void OnCoinsChanged() {}
    virtual void OnRateUsDue() {}                   // the rating request is due at the next menu
    virtual void OnConsentAsked(bool ask) {}        // whether the consent card is to be shown
    virtual void OnReviewFallback() {}              // no store review: our own rating card instead
    virtual void OnFreeCoinGamesWanted() {}         // the free-coin games list is to be fetched
    virtual void OnFreeCoinPanelWanted() {}         // the free-coin panel is to be built
    virtual void OnRewardedAdPaid(RewardedAd kind) {}
    virtual void OnRewardedAdMissed(RewardedAd kind) {}  // it failed to show or closed unpaid

    // --- a match
    virtual void OnMatchStarting() {}  // the menu gives way
    virtual void OnMatchStarted() {}   // the match's screens take over
    // A mode was set up on the server: the battle royale's pivot is where its first zone is.
    virtual void OnModeSetUp(GameMode mode, Vector2 battleRoyalePivot) {}
    virtual void OnLocalScoreChanged() {}
    virtual void OnKillNotice(const std::string& victim) {}  // the local cell ate `victim`
    virtual void OnLocalCellDied() {}
    virtual void OnMatchEnded(const MatchResult& result) {}
    virtual void OnLifeContinued() {}  // the continue was used: no second one this match
    // An ability's cooldown ran a frame on the local cell: the seconds left.
    virtual void OnAbilityCooldown(Ability ability, float secondsLeft) {}
    virtual void OnArenaClosing() {}
    virtual void OnAliveCountChanged(int32_t alive) {}
    virtual void OnZoneStageChanged(int32_t stage) {}
    // The closing arena's countdown: the seconds left (3, 2, 1), then 0 as it ends.
    virtual void OnClosingCountdown(int32_t secondsLeft) {}
    // The scoreboard's clock ran: the ranking or the tag counts are fresh (see ArenaRules).
    virtual void OnScoreBoardChecked() {}
    virtual void OnTagWon(TagModeColor color) {}
    // Break time: the countdown shows (the seconds to show) and hides, the break begins and ends.
    virtual void OnBreakCountdown(float seconds) {}
    virtual void OnBreakCountdownHidden() {}
    virtual void OnBreakStarted() {}
    virtual void OnBreakEnded() {}

    // The subscribers as one; never null.
    static MatchEvents& Get();
    // Subscribes (kept by the caller until it unsubscribes); twice or an unknown one does nothing.
    static void Subscribe(MatchEvents* subscriber);
    static void Unsubscribe(MatchEvents* subscriber);
};
