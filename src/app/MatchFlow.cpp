/*
 * Waits for the statistic panel that ends a match and then starts the next one. Update latches the
 * panel's showing into a wait, counts it down, and calls LeaveResultAndStart on a request or a
 * finished countdown.
 */
#include "app/MatchFlow.h"
#include "hud/InGameUIManager.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

MatchFlow::MatchFlow(GameObject* owner, bool autoRestart, float autoDelay)
    : Component(owner), autoRestart_(autoRestart), autoDelay_(autoDelay) {
    owner->scene->AddUpdate(this);
}

void MatchFlow::Update() {
    InGameUIManager* ui = InGameUIManager::instance;
    if (!ui) return;
    if (!waiting_ && ui->IsPlayerStatisticPanelShown()) {
        waiting_ = true;
        // Drops a click made before the panel showed, so it cannot skip the result.
        requested_ = false;
        timer_ = autoDelay_;
    }
    if (!waiting_) return;
    timer_ -= scene().time.deltaTime();
    if (requested_ || (autoRestart_ && timer_ <= 0.f)) LeaveResultAndStart();
    requested_ = false;
}

void MatchFlow::LeaveResultAndStart() {
    waiting_ = false;
    GameManager* gm = GameManager::instance;
    InGameUIManager* ui = InGameUIManager::instance;
    // Leaving the result: the state goes back to the menu and the interface closes, then a new match.
    ui->Close();
    gm->currentGameState = GameState::Menu;
    gm->StartGame();
}
