/*
 * Wanders by steering along a held direction until its countdown runs out; the direction drawn
 * then is first steered on the next update.
 */
#include "bots/PatrolState.h"
#include "bots/AiController.h"
#include "platform/Random.h"
#include "platform/Scene.h"

void PatrolState::UpdateState() {
    // The pair's second value goes into z, which moveVector uses for the vertical axis.
    ai->moveVector = {randomMovementVector.x, 0.f, randomMovementVector.y};
    ai->Steer(ai->moveVector);
    if (timer > 0.f) timer -= ai->scene().time.deltaTime();
    else ChangePosition();
}

void PatrolState::ChangePosition() {
    float a = Random::Range(-1.f, 1.f);
    float b = Random::Range(-1.f, 1.f);
    randomMovementVector = {a, b, 0.f};
    timer = static_cast<float>(Random::Range(2, 7));
    if (ai->isChangePositionAI) ai->isChangePositionAI = false;
}
