#pragma once
#include "bots/IAiState.h"

class AiController;

// Chasing: straight at the followed object.
class AttackState : public IAiState {
public:
    explicit AttackState(AiController* controller) : IAiState(controller) {}
    Kind kind() const override { return Kind::Attack; }
    void UpdateState() override;
    // The plans made for another state are dropped.
    void Enter() override;
};
