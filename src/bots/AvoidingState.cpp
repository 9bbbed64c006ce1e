/*
 * Turns a fleeing bot's steering on two countdowns: the reaction delay drawn on entry and the hold
 * started in a corner. Once both stand at zero, each update computes the direction anew from the
 * bot's and the followed object's positions. The controller's moveVector keeps the direction
 * toward the danger, so each steer here uses its negative.
 */
#include "bots/AvoidingState.h"
#include "bots/AiController.h"
#include "cells/PlayerController.h"
#include "game/MatchState.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include <cmath>

void AvoidingState::UpdateState() {
    float dt = ai->scene().time.deltaTime();
    // A countdown may step below zero; the next update then sets it to exactly 0, which the
    // equality tests below rely on.
    if (startTime > 0.f) startTime -= dt;
    else startTime = 0.f;
    if (cornerTime > 0.f) cornerTime -= dt;
    else cornerTime = 0.f;
    if (startTime == 0.f && cornerTime == 0.f) {
        // A threat hidden since the last choice is fled from where it was, until the next check
        // drops it.
        if (!ai->followGO) return;
        ComputeFleeDirection();
        ai->Steer(ai->moveVector * -1.f);
    } else if (cornerTime != 0.f) {
        // During the corner hold the direction is not recomputed, so the bot keeps its way out
        // instead of turning back at the next wall test.
        ai->Steer(ai->moveVector * -1.f);
    }
}

void AvoidingState::ComputeFleeDirection() {
    const MatchState& gm = *MatchState::instance;
    float x0 = static_cast<float>(gm.areaRangeX[0]), x1 = static_cast<float>(gm.areaRangeX[1]);
    float y0 = static_cast<float>(gm.areaRangeY[0]), y1 = static_cast<float>(gm.areaRangeY[1]);
    if (gm.currentGameMode == GameMode::BattleRoyale && gm.BattleRoyaleAreaRangeX()[1] < gm.areaRangeX[1]) {
        x0 = static_cast<float>(gm.BattleRoyaleAreaRangeX()[0]);
        x1 = static_cast<float>(gm.BattleRoyaleAreaRangeX()[1]);
        y0 = static_cast<float>(gm.BattleRoyaleAreaRangeY()[0]);
        y1 = static_cast<float>(gm.BattleRoyaleAreaRangeY()[1]);
    }
    // The margin grows with the cell: size 2 gives 9.3, cut to 9, taken off each side before the
    // 6-unit nearness tests.
    float m = static_cast<float>(Mathf::IntPart(4.65f * ai->playerController->GetCellSize()));
    x0 += m; x1 -= m; y0 += m; y1 -= m;
    Vector2 p = ai->playerController->transform()->position().xy();
    Vector2 d = ai->followGO->transform.position().xy() - p;
    bool nearHorizontal = p.y < y0 + 6.f || p.y > y1 - 6.f;
    bool nearVertical = p.x < x0 + 6.f || p.x > x1 - 6.f;
    if (nearHorizontal && nearVertical) {
        // Out of a corner toward the middle, along one axis, for 3 s.
        if (ai->moveVector.z != 0.f) d = {p.x > 0.f ? std::fabs(d.y) : -std::fabs(d.y), 0.f};
        else d = {0.f, p.y > 0.f ? std::fabs(d.x) : -std::fabs(d.x)};
        cornerTime = 3.f;
    } else if (nearHorizontal) {
        // Without the part across the wall, the bot slides along it.
        d.y = 0.f;
    } else if (nearVertical) {
        d.x = 0.f;
    }
    Vector2 n = d.normalized();  // a zero direction stays zero: the bot holds still
    ai->moveVector = {n.x, 0.f, n.y};
}

void AvoidingState::Enter() {
    startTime = Random::Range(0.f, 0.1f);
    ai->ClearPlans();
}
