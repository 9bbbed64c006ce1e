/*
 * Passes what happens in a match on to the listeners that follow it, such as sound or a report.
 * The game calls the object returned by Get, whose overrides hand the call and its arguments to
 * Each, which walks the listener list. Add and Remove change that same list, so a listener hears
 * only the calls made while it is on it.
 */
#include "game/MatchListener.h"
#include "game/Subscribers.h"

namespace {
// Hands every call to each listener added, in order.
class Fanout : public MatchListener {
public:
    // Holds plain pointers to listeners owned elsewhere, so a listener must remove itself before
    // it is destroyed.
    Subscribers<MatchListener> listeners;

    // Calls the same operation on each listener, in the order they were added.
    template <class... Params, class... Args>
    void Each(void (MatchListener::*op)(Params...), Args&&... args) {
        // Passed as lvalues without std::forward: with two listeners, both get the same intact
        // arguments.
        listeners.Each(op, args...);
    }

    // The overrides from here on must keep pace with the MatchListener interface; an event without
    // one would end in the base's empty body and no listener would hear it.
    void OnMatchStarted() override { Each(&MatchListener::OnMatchStarted); }
    void OnServerSetUp() override { Each(&MatchListener::OnServerSetUp); }
    // The cells go by reference and are live, while the masses and forms are copies. A listener
    // that wants the values the kill was decided on reads the copies, since the cells' own fields
    // may already have changed.
    void OnKill(const PlayerController& eater, const PlayerController& eaten, int32_t eaterMass, int32_t eatenMass,
                CharacterType eaterForm, CharacterType eatenForm) override {
        Each(&MatchListener::OnKill, eater, eaten, eaterMass, eatenMass, eaterForm, eatenForm);
    }
    void OnCellDied(const PlayerController& cell) override { Each(&MatchListener::OnCellDied, cell); }
    void OnBotRespawned(const PlayerController& bot) override { Each(&MatchListener::OnBotRespawned, bot); }
    void OnBoost(const PlayerController& cell) override { Each(&MatchListener::OnBoost, cell); }
    void OnBombThrown(const PlayerController& cell) override { Each(&MatchListener::OnBombThrown, cell); }
    void OnGhostForm(const PlayerController& cell) override { Each(&MatchListener::OnGhostForm, cell); }
    void OnDrain(const PlayerController& ghost, const PlayerController& circle) override {
        Each(&MatchListener::OnDrain, ghost, circle);
    }
    void OnItemTaken(const PlayerController& cell, Item item) override {
        Each(&MatchListener::OnItemTaken, cell, item);
    }
    void OnItemRefilled(Item item) override { Each(&MatchListener::OnItemRefilled, item); }
    void OnBotStateEntered(int state) override { Each(&MatchListener::OnBotStateEntered, state); }
    void OnKillNotification() override { Each(&MatchListener::OnKillNotification); }
    void OnSafeAreaStageBegun(int32_t stage) override { Each(&MatchListener::OnSafeAreaStageBegun, stage); }
    // Only the pointer is passed on, so the text must outlive the call if a listener keeps it.
    void OnPlayerSkillReported(const char* skill) override { Each(&MatchListener::OnPlayerSkillReported, skill); }
    void OnHighScore(const std::string& leaderboard, int32_t score) override {
        Each(&MatchListener::OnHighScore, leaderboard, score);
    }
    void OnBattleRoyaleAlive(int32_t alive) override { Each(&MatchListener::OnBattleRoyaleAlive, alive); }
    void OnStatisticPanel() override { Each(&MatchListener::OnStatisticPanel); }
    void OnAdRewarded(int videoAdType) override { Each(&MatchListener::OnAdRewarded, videoAdType); }
    void OnShield(const PlayerController& cell) override { Each(&MatchListener::OnShield, cell); }
    void OnGhostBlink(const PlayerController& cell) override { Each(&MatchListener::OnGhostBlink, cell); }
    void OnBombHitGhost(const PlayerController& ghost) override { Each(&MatchListener::OnBombHitGhost, ghost); }
    void OnCountdown(Countdown which, int32_t secondsLeft) override {
        Each(&MatchListener::OnCountdown, which, secondsLeft);
    }
    void OnSafeAreaShrinking(int32_t stage) override { Each(&MatchListener::OnSafeAreaShrinking, stage); }
    void OnLevelUp(int32_t level) override { Each(&MatchListener::OnLevelUp, level); }
    void OnCoinsPaid(int32_t coins) override { Each(&MatchListener::OnCoinsPaid, coins); }
    void OnDailyBonusCollected(int32_t coins) override { Each(&MatchListener::OnDailyBonusCollected, coins); }
    void OnSpinWheelTick() override { Each(&MatchListener::OnSpinWheelTick); }
    void OnSpinWheelPrize(bool xp, int32_t amount) override { Each(&MatchListener::OnSpinWheelPrize, xp, amount); }
};

// One instance per program, made on first use, so no listener can be added before the list exists.
Fanout& All() {
    static Fanout all;
    return all;
}
}  // namespace

MatchListener& MatchListener::Get() { return All(); }

void MatchListener::Add(MatchListener* listener) { All().listeners.Add(listener); }

void MatchListener::Remove(MatchListener* listener) { All().listeners.Remove(listener); }
