/*
 * Relays match events from one entry point to a list of listeners that can change at run time.
 * MatchListener::Get hands out a single shared object that is itself a MatchListener, so code
 * raising an event calls it like an ordinary listener. Add and Remove edit the list that its
 * overrides walk. With an empty list the loops run zero times and the event is dropped. No lock
 * guards the list, so changes and events belong on one thread.
 */
#include "match/MatchListener.h"
#include <algorithm>
#include <vector>

namespace {
// Hands every call to each listener added, in order.
class Fanout : public MatchListener {
public:
    // Borrowed pointers: nothing here deletes them, so a listener has to be taken out with Remove
    // before it is destroyed. The list must stay unchanged while an event is being delivered,
    // because the range-for loops below hold iterators that push_back or erase can invalidate.
    std::vector<MatchListener*> listeners;

    // An event with a default body in the base class needs its own override here; otherwise a call
    // through Get would run that base body and reach no listener.
    void OnMatchStarted() override {
        for (MatchListener* l : listeners) l->OnMatchStarted();
    }
    void OnServerSetUp() override {
        for (MatchListener* l : listeners) l->OnServerSetUp();
    }
    void OnKill(const PlayerController& eater, const PlayerController& eaten, int32_t eaterMass, int32_t eatenMass,
                CharacterType eaterForm, CharacterType eatenForm) override {
        for (MatchListener* l : listeners) l->OnKill(eater, eaten, eaterMass, eatenMass, eaterForm, eatenForm);
    }
    void OnCellDied(const PlayerController& cell) override {
        for (MatchListener* l : listeners) l->OnCellDied(cell);
    }
    void OnBotRespawned(const PlayerController& bot) override {
        for (MatchListener* l : listeners) l->OnBotRespawned(bot);
    }
    void OnBoost(const PlayerController& cell) override {
        for (MatchListener* l : listeners) l->OnBoost(cell);
    }
    void OnBombThrown(const PlayerController& cell) override {
        for (MatchListener* l : listeners) l->OnBombThrown(cell);
    }
    void OnGhostForm(const PlayerController& cell) override {
        for (MatchListener* l : listeners) l->OnGhostForm(cell);
    }
    void OnDrain(const PlayerController& ghost, const PlayerController& circle) override {
        for (MatchListener* l : listeners) l->OnDrain(ghost, circle);
    }
    void OnItemTaken(const PlayerController& cell, Item item) override {
        for (MatchListener* l : listeners) l->OnItemTaken(cell, item);
    }
    void OnItemRefilled(Item item) override {
        for (MatchListener* l : listeners) l->OnItemRefilled(item);
    }
    void OnBotStateEntered(int state) override {
        for (MatchListener* l : listeners) l->OnBotStateEntered(state);
    }
    void OnKillNotification() override {
        for (MatchListener* l : listeners) l->OnKillNotification();
    }
    void OnSafeAreaStageBegun(int32_t stage) override {
        for (MatchListener* l : listeners) l->OnSafeAreaStageBegun(stage);
    }
    // Passes on the bare pointer without copying the text, so a listener that keeps the skill
    // beyond the call should make its own copy.
    void OnPlayerSkillReported(const char* skill) override {
        for (MatchListener* l : listeners) l->OnPlayerSkillReported(skill);
    }
    void OnHighScore(const std::string& leaderboard, int32_t score) override {
        for (MatchListener* l : listeners) l->OnHighScore(leaderboard, score);
    }
    void OnBattleRoyaleAlive(int32_t alive) override {
        for (MatchListener* l : listeners) l->OnBattleRoyaleAlive(alive);
    }
    void OnStatisticPanel() override {
        for (MatchListener* l : listeners) l->OnStatisticPanel();
    }
    void OnAdRewarded(int videoAdType) override {
        for (MatchListener* l : listeners) l->OnAdRewarded(videoAdType);
    }
    void OnShield(const PlayerController& cell) override {
        for (MatchListener* l : listeners) l->OnShield(cell);
    }
    void OnGhostBlink(const PlayerController& cell) override {
        for (MatchListener* l : listeners) l->OnGhostBlink(cell);
    }
    void OnBombHitGhost(const PlayerController& ghost) override {
        for (MatchListener* l : listeners) l->OnBombHitGhost(ghost);
    }
    void OnCountdown(Countdown which, int32_t secondsLeft) override {
        for (MatchListener* l : listeners) l->OnCountdown(which, secondsLeft);
    }
    void OnSafeAreaShrinking(int32_t stage) override {
        for (MatchListener* l : listeners) l->OnSafeAreaShrinking(stage);
    }
    void OnLevelUp(int32_t level) override {
        for (MatchListener* l : listeners) l->OnLevelUp(level);
    }
    void OnCoinsPaid(int32_t coins) override {
        for (MatchListener* l : listeners) l->OnCoinsPaid(coins);
    }
    void OnDailyBonusCollected(int32_t coins) override {
        for (MatchListener* l : listeners) l->OnDailyBonusCollected(coins);
    }
    void OnSpinWheelTick() override {
        for (MatchListener* l : listeners) l->OnSpinWheelTick();
    }
    void OnSpinWheelPrize(bool xp, int32_t amount) override {
        for (MatchListener* l : listeners) l->OnSpinWheelPrize(xp, amount);
    }
};

Fanout& All() {
    // Built on the first call, so a listener can be added even from another file's static
    // initialiser, whatever order those run in.
    static Fanout all;
    return all;
}
}  // namespace

MatchListener& MatchListener::Get() { return All(); }

void MatchListener::Add(MatchListener* listener) {
    auto& v = All().listeners;
    // Null is refused because the loops dereference entries unchecked. Adding A, B, A leaves A, B,
    // so A hears an event once and one Remove detaches it.
    if (listener && std::find(v.begin(), v.end(), listener) == v.end()) v.push_back(listener);
}

void MatchListener::Remove(MatchListener* listener) {
    auto& v = All().listeners;
    // Keeps the others in order: removing B from A, B, C leaves A, C. A pointer that is not
    // listed, null included, changes nothing.
    v.erase(std::remove(v.begin(), v.end(), listener), v.end());
}
