#include "app/Autopilot.h"
#include "cells/PlayerController.h"
#include "hud/VirtualJoystick.h"
#include "match/GameManager.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include <limits>

Autopilot::Autopilot(GameObject* owner, PlayerController* cell, VirtualJoystick* stick, uint32_t foodMask)
    : Component(owner), cell_(cell), stick_(stick), foodMask_(foodMask) {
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
    stick_->SetKeyInput(heading_);
}

void Autopilot::Think() {
    Vector2 me = cell_->transform()->position().xy();
    scene().physics.OverlapCircleAll(me, 40.f, foodMask_, buffer_);
    float best = std::numeric_limits<float>::infinity();
    Vector2 target{};
    for (Collider2D* c : buffer_) {
        float d = (c->gameObject->transform.position().xy() - me).sqrMagnitude();
        if (d < best) { best = d; target = c->gameObject->transform.position().xy(); }
    }
    if (best < std::numeric_limits<float>::infinity()) {
        heading_ = (target - me).normalized();
        return;
    }
    // Nothing near: head for the middle of the arena from near a wall, else keep going.
    const GameManager& gm = *GameManager::instance;
    float margin = 30.f;
    if (me.x < gm.areaRangeX[0] + margin || me.x > gm.areaRangeX[1] - margin || me.y < gm.areaRangeY[0] + margin ||
        me.y > gm.areaRangeY[1] - margin)
        heading_ = (Vector2{Random::Range(-50.f, 50.f), Random::Range(-50.f, 50.f)} - me).normalized();
    if (heading_.sqrMagnitude() == 0.f) heading_ = {1.f, 0.f};
}
