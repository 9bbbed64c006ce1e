#pragma once

class AiController;

// One state of a bot's brain (State pattern): wandering, chasing or fleeing. The running state
// steers the bot each frame; a switch goes through the controller (AiController::ChangeState),
// and each state says only what entering it sets up. A new state adds its Kind and its class
// and leaves the other states as they are.
class IAiState {
public:
    enum class Kind { Patrol, Attack, Avoiding };
    explicit IAiState(AiController* controller) : ai(controller) {}
    virtual ~IAiState() = default;
    AiController* ai;  // the owning controller
    virtual Kind kind() const = 0;
    virtual void UpdateState() = 0;
    // Entered from another state (never from itself).
    virtual void Enter() = 0;
    // The switches the controller asks for; asking for the running state does nothing.
    void ToPatrolState();
    void ToAttackState();
    void ToAvoidingState();
};
