#include "bots/AttackState.h"
#include "bots/AiController.h"
#include "cells/PlayerController.h"
#include "platform/GameObject.h"

void AttackState::UpdateState() {
    // A followed object hidden since the last choice still has a place: the bot keeps heading
    // there until the next check (every 0.15 s) drops it.
    if (!ai->followGO) return;
    Vector2 d = (ai->followGO->transform.position().xy() - ai->playerController->transform()->position().xy()).normalized();
    ai->moveVector = {d.x, 0.f, d.y};
    ai->Steer(ai->moveVector);
}

void AttackState::Enter() { ai->ClearPlans(); }
