/*
 * Declares the chase state, which steers through its controller and hands over to wandering or
 * fleeing.
 */
#pragma once
#include "bots/IAiState.h"

class AiController;

// Chasing: straight at the followed object.
class AttackState : public IAiState {
public:
    explicit AttackState(AiController* controller) : ai(controller) {}
    AiController* ai;
    Kind kind() const override { return Kind::Attack; }
    void UpdateState() override;
    void ToPatrolState() override;
    // Already chasing, so a repeated request changes nothing.
    void ToAttackState() override {}
    void ToAvoidingState() override;
};
