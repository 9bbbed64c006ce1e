#pragma once
#include "bots/IAiState.h"
#include "platform/Vector3.h"

class AiController;

// Wandering: a random direction held for 2 to 6 seconds.
class PatrolState : public IAiState {
public:
    explicit PatrolState(AiController* controller) : IAiState(controller) {}
    Vector3 randomMovementVector{};  // (horizontal, vertical, 0)
    float timer = 0.f;
    Kind kind() const override { return Kind::Patrol; }
    void UpdateState() override;
    // A fresh direction and timer; the plans are kept.
    void Enter() override { ChangePosition(); }
    void ChangePosition();
};
