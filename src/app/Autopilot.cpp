#include "app/Autopilot.h"
#include "bots/AiController.h"
#include "bots/IAiState.h"
#include "bots/PatrolState.h"
#include "match/GameManager.h"
#include "cells/PlayerController.h"
#include "hud/InGameUIManager.h"
#include "hud/VirtualJoystick.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"

Autopilot::Autopilot(GameObject* owner, PlayerController* cell, InGameUIManager* ui)
    : Component(owner), cell_(cell), ui_(ui) {
    owner->scene->AddUpdate(this);
    // The brain lives on this object, so its timers run whatever becomes of the cell.
    brain_ = owner->AddComponent<AiController>();
    brain_->playerController = cell;
    brain_->skillLevel = SkillLevel::Professional;
    brain_->steerHook = [this](Vector3 v) { ui_->moveJoystick->SetKeyInput({v.x, v.z}); };
    // The buttons answer only while enabled, as for a finger.
    brain_->boostHook = [this] { if (ui_->boostButton->interactable) ui_->boostButton->Click(); };
    brain_->bombHook = [this] { if (ui_->bombButton->interactable) ui_->bombButton->Click(); };
}

void Autopilot::Update() {
    bool alive = cell_->gameObject->activeInHierarchy() && !cell_->isDeath;
    if (alive && !alive_) brain_->Initialize();
    if (!alive && alive_) {
        brain_->OnDeath();
        ui_->moveJoystick->SetKeyInput({0.f, 0.f});
    }
    alive_ = alive;
    if (!alive) return;
    // A wandering player turns away from a wall it runs into, as the bots do.
    if (brain_->IsPatrolling()) {
        const GameManager& gm = *GameManager::instance;
        Vector3 p = cell_->transform()->position();
        float r = 4.f * cell_->characterTransform->localScale.x + 1.5f;
        Vector3& dir = brain_->patrolState->randomMovementVector;
        if ((p.x - r < gm.areaRangeX[0] && dir.x < 0.f) || (p.x + r > gm.areaRangeX[1] && dir.x > 0.f)) dir.x = -dir.x;
        if ((p.y - r < gm.areaRangeY[0] && dir.y < 0.f) || (p.y + r > gm.areaRangeY[1] && dir.y > 0.f)) dir.y = -dir.y;
    }
    if (brain_->currentState) brain_->currentState->UpdateState();
    brain_->CheckTimer();
}
