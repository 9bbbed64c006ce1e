#include "app/Autopilot.h"
#include "cells/PlayerController.h"
#include "hud/InGameUIManager.h"
#include "hud/VirtualJoystick.h"
#include "match/GameManager.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include <limits>

Autopilot::Autopilot(GameObject* owner, PlayerController* cell, InGameUIManager* ui, Masks masks)
    : Component(owner), cell_(cell), ui_(ui), masks_(masks) {
    owner->scene->AddUpdate(this);
    buffer_.reserve(512);
}

void Autopilot::Update() {
    if (!cell_->gameObject->activeInHierarchy() || cell_->isDeath) return;
    timer_ -= scene().time.deltaTime();
    if (timer_ <= 0.f) {
        timer_ = thinkInterval;
        Think();
    }
    ui_->moveJoystick->SetKeyInput(heading_);
    // The buttons only answer while they are enabled, as for a finger.
    if (wantBoost_ && ui_->boostButton->interactable) { ui_->boostButton->Click(); wantBoost_ = false; }
    if (wantBomb_ && ui_->bombButton->interactable) { ui_->bombButton->Click(); wantBomb_ = false; }
}

bool Autopilot::IsTeamMate(const PlayerController& o) const {
    const GameManager& gm = *GameManager::instance;
    if (gm.currentGameMode == GameMode::Teams) return o.currentTeamModeColor == cell_->currentTeamModeColor;
    if (gm.currentGameMode == GameMode::Tag) return o.currentTagModeColor == cell_->currentTagModeColor;
    return false;
}

void Autopilot::Think() {
    const GameManager& gm = *GameManager::instance;
    const float T = gm.eatingTolerance;
    Vector2 me = cell_->transform()->position().xy();
    const float myRadius = 4.f * cell_->characterTransform->localScale.x;
    const bool iAmGhost = cell_->currentCharacterType == CharacterType::Ghost;
    const float myMass = static_cast<float>(cell_->currentMass);
    wantBoost_ = wantBomb_ = false;

    // Cells around: the nearest threat and the nearest prey, by the gap between the bodies.
    scene().physics.OverlapCircleAll(me, 45.f + myRadius, masks_.players, buffer_);
    PlayerController* threat = nullptr;
    PlayerController* prey = nullptr;
    float threatGap = std::numeric_limits<float>::infinity(), preyGap = threatGap;
    for (Collider2D* c : buffer_) {
        auto* o = c->gameObject->GetComponent<PlayerController>();
        if (!o || o == cell_ || o->isDeath || IsTeamMate(*o)) continue;
        float otherRadius = 4.f * o->characterTransform->localScale.x;
        float gap = Vector2::Distance(me, o->transform()->position().xy()) - myRadius - otherRadius;
        float m = static_cast<float>(o->currentMass);
        bool oGhost = o->currentCharacterType == CharacterType::Ghost;
        bool dangerous = !iAmGhost && (oGhost ? m * T * 1.1f > 0.f : T * m > myMass);
        bool edible = !o->isHaveShield && !(iAmGhost && oGhost) && (iAmGhost ? (!oGhost) : (!oGhost && T * myMass > m));
        if (dangerous && gap < threatGap) { threatGap = gap; threat = o; }
        else if (edible && gap < preyGap) { preyGap = gap; prey = o; }
    }
    if (threat && threatGap < 22.f) {
        heading_ = (me - threat->transform()->position().xy()).normalized();
        if (threat->currentCharacterType == CharacterType::Ghost && threatGap < 12.f && cell_->bombCount > 0) wantBomb_ = true;
        if (threatGap < 6.f && cell_->currentMass > 60) wantBoost_ = true;
        return;
    }
    if (prey && preyGap < 40.f) {
        heading_ = (prey->transform()->position().xy() - me).normalized();
        if (!iAmGhost && preyGap < 14.f && cell_->currentMass > 80) wantBoost_ = true;
        return;
    }
    // Pick-ups: mega food and ghost bonuses first when near, else the nearest food.
    uint32_t mask = masks_.food | masks_.megaFood | (cell_->isHaveShield ? 0u : masks_.ghostBonus);
    scene().physics.OverlapCircleAll(me, 40.f, mask, buffer_);
    float best = std::numeric_limits<float>::infinity();
    Vector2 target{};
    for (Collider2D* c : buffer_) {
        const GameObject* go = c->gameObject;
        if (iAmGhost && !go->CompareTag("GhostBonus")) continue;  // a ghost cannot eat food
        float d = (go->transform.position().xy() - me).sqrMagnitude();
        if (!go->CompareTag("Food")) d *= 0.25f;  // worth a detour
        if (d < best) { best = d; target = go->transform.position().xy(); }
    }
    if (best < std::numeric_limits<float>::infinity()) {
        heading_ = (target - me).normalized();
        return;
    }
    const float margin = 30.f + myRadius;
    if (me.x < gm.areaRangeX[0] + margin || me.x > gm.areaRangeX[1] - margin || me.y < gm.areaRangeY[0] + margin ||
        me.y > gm.areaRangeY[1] - margin)
        heading_ = (Vector2{Random::Range(-60.f, 60.f), Random::Range(-60.f, 60.f)} - me).normalized();
    if (heading_.sqrMagnitude() == 0.f) heading_ = {1.f, 0.f};
}
