/*
 * Charges a cell outside the safe zone in timed bites until the allowed count is spent, when the
 * next one kills it.
 */
#include "cells/CellZone.h"
#include "cells/CellBrain.h"
#include "cells/PlayerController.h"
#include "platform/Mathf.h"

void CellZone::Tick(float dt) {
    PlayerController& c = cell_;
    if (c.isBattleRoyaleSafe) return;
    if (c.unSafeAreaTimer > 0.f) c.unSafeAreaTimer -= dt;
    else c.unSafeAreaTimer = 0.f;
}

void CellZone::CheckBattleRoyaleSafe() {
    PlayerController& c = cell_;
    // A bite needs a timer of exactly zero, which Tick provides by clamping a negative remainder
    // on its following call.
    if (c.isBattleRoyaleSafe || c.unSafeAreaTimer != 0.f) return;
    if (c.currentUnSafeAreaCount >= c.maxUnSafeAreaCount) {
        c.TakingDamage(nullptr);
        return;
    }
    c.EatFood(-Mathf::IntPart(static_cast<float>(c.currentMass) * 0.3f));
    c.unSafeAreaTimer = 0.5f;
    c.currentUnSafeAreaCount += 1;
}

void CellZone::BattleRoyaleAIChangePositionUnSafeArea() {
    PlayerController& c = cell_;
    CellBrain* ai = c.aiController;
    if (c.playerType == PlayerType::AI && ai && !ai->isChangePositionAI && ai->IsPatrolling())
        ai->TurnPatrolBack();
}
