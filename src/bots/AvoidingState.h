#pragma once
#include "bots/IAiState.h"

class AiController;

// Fleeing: away from the followed object after a short reaction delay, bent along walls and out of
// corners.
class AvoidingState : public IAiState {
public:
    explicit AvoidingState(AiController* controller) : IAiState(controller) {}
    float startTime = 0.f;
    float cornerTime = 0.f;
    Kind kind() const override { return Kind::Avoiding; }
    void UpdateState() override;
    // A short reaction delay before the first step away; the plans are dropped, the corner time kept.
    void Enter() override;
    // Sets the controller's moveVector toward the danger, bent near walls (steering goes the other way).
    void ComputeFleeDirection();
};
