#include "app/DesktopControls.h"
#include "app/GameWorld.h"
#include "cells/PlayerController.h"
#include "hud/InGameUIManager.h"
#include "match/GameManager.h"
#include "menu/MenuUIManager.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ReviewService.h"

DesktopControls::DesktopControls(GameWorld& world) : world_(world), focus_(*world.events) {}

bool DesktopControls::InPlay() const {
    const GameManager* gm = world_.gameManager;
    const InGameUIManager* ui = world_.inGameUI;
    if (!gm || !ui || gm->currentGameState != GameState::Game) return false;
    if (world_.menu && world_.menu->IsMenuShown()) return false;
    const PlayerController* p = gm->playerInGame;
    return p && p->gameObject->activeSelf() && !ui->IsPanelShown();
}

bool DesktopControls::Back() {
    focus_.Clear();
    // The store's review card covers everything: back is its "Not now", never a panel behind it.
    if (world_.review && world_.review->dialogShown()) {
        world_.review->Close(0);
        return true;
    }
    if (world_.menu && world_.menu->IsMenuShown()) return world_.menu->Back();
    return world_.inGameUI && world_.inGameUI->Back();
}

void DesktopControls::Confirm() {
    if (focus_.Press()) return;
    if (world_.inGameUI && world_.inGameUI->Confirm()) return;
    // Nothing focused yet: the first confirm shows where the focus is, the next one presses.
    focus_.Step(1);
}

void DesktopControls::Apply() {
    using K = Input::Key;
    InGameUIManager* ui = world_.inGameUI;
    if (!ui) return;
    if (InPlay()) {
        focus_.Clear();
        ui->SetKeySteering(Input::SteeringAxis());
        if (Input::GetKeyDown(K::Boost) || Input::GetKeyDown(K::PadA)) ui->PressBoostButton();
        if (Input::GetKeyDown(K::Bomb) || Input::GetKeyDown(K::PadB)) ui->PressBombButton();
        if (Input::GetKeyDown(K::Escape) || Input::GetKeyDown(K::PadStart)) Back();
    } else {
        // Keys work the buttons now; the cell is not steered by them.
        ui->SetKeySteering({0.f, 0.f});
        if (Input::GetKeyDown(K::Up) || Input::GetKeyDown(K::Left)) focus_.Step(-1);
        if (Input::GetKeyDown(K::Down) || Input::GetKeyDown(K::Right)) focus_.Step(1);
        if (Input::GetKeyDown(K::Confirm) || Input::GetKeyDown(K::PadA) || Input::GetKeyDown(K::PadStart)) Confirm();
        if (Input::GetKeyDown(K::Escape) || Input::GetKeyDown(K::PadB)) Back();
    }
    focus_.Refresh();
}
