#pragma once
#include "match/GameEnums.h"
#include <cstdint>
#include <string>

class PlayerController;

// What happens in a match, told to whoever keeps a record of it (the run report, later the
// analytics sink). The match calls it and never reads anything back, so a record keeper can be
// swapped or left out without changing play. Found through a Service Locator: with none set,
// every call goes to a listener that does nothing.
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

    // The listener of the running scene; never null.
    static MatchListener& Get() { return *current_; }
    // Sets the listener (null: back to the one that does nothing). The caller keeps it alive.
    static void Set(MatchListener* listener);

private:
    static MatchListener* current_;
};
