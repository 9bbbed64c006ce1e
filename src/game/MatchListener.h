#pragma once
#include "game/GameEnums.h"
#include <cstdint>
#include <string>

class PlayerController;

// What happens in a match and around it (rewards, the wheel), told to whoever follows it: the run
// report, the sound. The game calls it and never reads anything back, so a listener can be added
// or left out without changing play. Found through a Service Locator: every call goes to each
// listener added, in the order they were added; with none, nothing happens.
class MatchListener {
public:
    enum class Item { Food, MegaFood, GhostBonus };

    virtual ~MatchListener() = default;
    virtual void OnMatchStarted() {}
    virtual void OnServerSetUp() {}
    // `eaterMass` and the forms are taken before the kill changed them.
    virtual void OnKill(const PlayerController& eater, const PlayerController& eaten, int32_t eaterMass,
                        int32_t eatenMass, CharacterType eaterForm, CharacterType eatenForm) {}
    virtual void OnCellDied(const PlayerController& cell) {}
    virtual void OnBotRespawned(const PlayerController& bot) {}
    virtual void OnBoost(const PlayerController& cell) {}
    virtual void OnBombThrown(const PlayerController& cell) {}
    virtual void OnGhostForm(const PlayerController& cell) {}
    virtual void OnDrain(const PlayerController& ghost, const PlayerController& circle) {}
    virtual void OnItemTaken(const PlayerController& cell, Item item) {}
    virtual void OnItemRefilled(Item item) {}
    // A bot's brain entered a state: 0 wander, 1 chase, 2 flee.
    virtual void OnBotStateEntered(int state) {}
    virtual void OnKillNotification() {}
    // A stage of the battle royale zone began (0 is the first).
    virtual void OnSafeAreaStageBegun(int32_t stage) {}
    // The local player's measured skill, reported once per install for each skill.
    virtual void OnPlayerSkillReported(const char* skill) {}
    // A new best score of a mode, saved for its leaderboard.
    virtual void OnHighScore(const std::string& leaderboard, int32_t score) {}
    // A cell died in battle royale; `alive` cells are left.
    virtual void OnBattleRoyaleAlive(int32_t alive) {}
    virtual void OnStatisticPanel() {}
    // A rewarded ad paid its viewer, for a feature: 0 continue, 1 spin wheel, 2 skin, 3 start bigger.
    virtual void OnAdRewarded(int videoAdType) {}
    // A cell's start-of-life shield came on.
    virtual void OnShield(const PlayerController& cell) {}
    // A ghost form about to run out blinks (once a blink).
    virtual void OnGhostBlink(const PlayerController& cell) {}
    // A bomb caught a ghost and slowed it.
    virtual void OnBombHitGhost(const PlayerController& ghost) {}
    enum class Countdown { Break, ClosingArena };
    // A second of a countdown shows: the seconds left.
    virtual void OnCountdown(Countdown which, int32_t secondsLeft) {}
    // The battle royale zone began to close in toward its next stage.
    virtual void OnSafeAreaShrinking(int32_t stage) {}
    // The player reached a level (as the player counts it), shown on the level-up card.
    virtual void OnLevelUp(int32_t level) {}
    // Coins paid to the player for a match or a free-coin game.
    virtual void OnCoinsPaid(int32_t coins) {}
    virtual void OnDailyBonusCollected(int32_t coins) {}
    // The spin wheel's pointer passed a slot; the wheel stopped on a prize.
    virtual void OnSpinWheelTick() {}
    virtual void OnSpinWheelPrize(bool xp, int32_t amount) {}

    // The listeners of the running scene, as one; never null.
    static MatchListener& Get();
    // Adds a listener (kept by the caller until it removes itself); removing one not added does nothing.
    static void Add(MatchListener* listener);
    static void Remove(MatchListener* listener);
};
