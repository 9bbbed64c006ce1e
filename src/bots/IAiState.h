#pragma once

// One state of a bot's brain (State pattern): patrol, attack or avoiding.
class IAiState {
public:
    enum class Kind { Patrol, Attack, Avoiding };
    virtual ~IAiState() = default;
    virtual Kind kind() const = 0;
    virtual void UpdateState() = 0;
    virtual void ToPatrolState() = 0;
    virtual void ToAttackState() = 0;
    virtual void ToAvoidingState() = 0;
};
