/*
 * Runs a pellet's delayed switch-on: enabling schedules EnableCollider by its registered name,
 * disabling cancels it, and the delayed call also corrects a stray position.
 */
#include "cells/XpFood.h"
#include "game/MatchState.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"

XpFood::XpFood(GameObject* owner) : Component(owner) { RegisterMethod("EnableCollider", [this] { EnableCollider(); }); }

void XpFood::OnEnable() { Invoke("EnableCollider", 0.9f); }
void XpFood::OnDisable() { CancelInvoke("EnableCollider"); }

void XpFood::EnableCollider() {
    if (thisCollider) thisCollider->SetEnabled(true);
    MatchState* gm = MatchState::instance;
    // Without a match there are no bounds to test, but the collider is already on.
    if (!gm) return;
    // With x bounds of -50 and 50, x = 60 becomes 48, while x = 50 stays.
    Vector3 p = transform()->position();
    // Only one side per axis is tested: the upper test runs when the lower one fails.
    if (p.x < gm->areaRangeX[0]) p.x = static_cast<float>(gm->areaRangeX[0] + 2);
    else if (p.x > gm->areaRangeX[1]) p.x = static_cast<float>(gm->areaRangeX[1] - 2);
    if (p.y < gm->areaRangeY[0]) p.y = static_cast<float>(gm->areaRangeY[0] + 2);
    else if (p.y > gm->areaRangeY[1]) p.y = static_cast<float>(gm->areaRangeY[1] - 2);
    transform()->SetPosition(p);
    if (thisCollider) thisCollider->SyncPose();
}
