/*
 * Tallies match events and logs kills and local deaths with the game time they happened. The
 * constructor subscribes to the match's events and the handlers then update the shared counters.
 * The mode and the battle royale place are read from the current GameManager during the event, so
 * an entry keeps the state of that moment.
 */
#include "app/RunRecorder.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/Time.h"

RunRecorder::RunRecorder(const Time& time) : time_(time) {
    MatchListener::Add(this);
}

// Unsubscribing here keeps later events from reaching a destroyed recorder.
RunRecorder::~RunRecorder() {
    MatchListener::Remove(this);
}

void RunRecorder::OnKill(const PlayerController& eater, const PlayerController& eaten, int32_t eaterMass,
                         int32_t eatenMass, CharacterType eaterForm, CharacterType eatenForm) {
    ++stats_.kills;
    // Without a GameManager the entry is still logged, with GameMode::Last as its mode.
    GameMode mode = GameManager::instance ? GameManager::instance->currentGameMode : GameMode::Last;
    // The values fill KillEntry by position, so their order must follow its fields.
    killLog_.Add({time_.time(), eater.playerIndex, eaten.playerIndex, eaterMass, eatenMass, eaterForm, eatenForm,
                        mode, eater.currentTeamModeColor, eaten.currentTeamModeColor, eater.currentTagModeColor,
                        eaten.currentTagModeColor,
                        eaten.playerType == PlayerType::Player ? FinishingPosition() : 0});
}

void RunRecorder::OnCellDied(const PlayerController& cell) {
    ++stats_.deaths;
    // Bots count as deaths but get no entry in the local log.
    if (cell.playerType != PlayerType::Player) return;
    ++stats_.localDeaths;
    GameMode mode = GameManager::instance ? GameManager::instance->currentGameMode : GameMode::Last;
    localDeaths_.Add({time_.time(), mode, FinishingPosition()});
}

// The cells alive when the local cell dies, itself included: its place in battle royale.
int32_t RunRecorder::FinishingPosition() {
    const GameManager* gm = GameManager::instance;
    return gm && gm->currentGameMode == GameMode::BattleRoyale ? gm->alivePlayersCount : 0;
}

void RunRecorder::OnItemTaken(const PlayerController&, Item item) {
    switch (item) {
        case Item::Food: ++stats_.foodEaten; break;
        case Item::MegaFood: ++stats_.megaFoodEaten; break;
        case Item::GhostBonus: ++stats_.ghostBonusTaken; break;
    }
}

void RunRecorder::OnItemRefilled(Item item) {
    switch (item) {
        case Item::Food: ++stats_.foodRefilled; break;
        case Item::MegaFood: ++stats_.megaFoodRefilled; break;
        case Item::GhostBonus: ++stats_.ghostBonusRefilled; break;
    }
}

void RunRecorder::OnBotStateEntered(int state) {
    // The check keeps the index inside the three-element array; other states are not counted.
    if (state >= 0 && state < 3) ++stats_.stateEntries[state];
}

// One alive at 200 s and none at 230.5 s gives 30.5 s. Clearing the mark keeps a repeated zero
// from changing the result, and a zero with no mark before it is ignored.
void RunRecorder::OnBattleRoyaleAlive(int32_t alive) {
    if (alive == 1) lastAliveSince_ = time_.time();
    if (alive == 0 && lastAliveSince_ >= 0.0) {
        stats_.lastAliveSeconds = time_.time() - lastAliveSince_;
        lastAliveSince_ = -1.0;
    }
}
