#pragma once
#include "bots/IAiState.h"
#include "cells/CellBrain.h"
#include "game/GameEnums.h"
#include "platform/Component.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <functional>
#include <memory>
#include <vector>

class AttackState;
class AvoidingState;
class Collider2D;
class GameObject;
class PatrolState;
class PlayerController;

// The brain of one bot: on two repeating timers it chooses what to follow and whether to chase,
// flee or wander, and it plans delayed boosts and bombs by skill. The states do the steering.
class AiController : public Component, public CellBrain {
public:
    explicit AiController(GameObject* owner);
    ~AiController() override;

    PlayerController* playerController = nullptr;
    IAiState* currentState = nullptr;
    std::unique_ptr<PatrolState> patrolState;
    std::unique_ptr<AttackState> attackState;
    std::unique_ptr<AvoidingState> avoidingState;
    float attackBoostTimer = 0.f;
    float avoidBoostTimer = 0.f;
    float avoidBombTimer = 0.f;
    bool checkAttackBoostTimer = false;
    bool checkAvoidBoostTimer = false;
    bool checkAvoidBombTimer = false;
    bool isCanBoost = false;
    bool isCorner = false;
    float avoidOtherTimer = 0.f;

    // followGO, moveVector, isChangePositionAI and skillLevel are the cell's view (CellBrain).
    void Initialize() override;
    void OnDeath() override;
    void GetClosestObject();
    void CheckFollowGO();
    void CheckTimer() override;
    void ChangePositionPatrol() override;
    void ChangeCornerState();
    void CornerStateFalse();
    static float GetDistance(Vector2 v1, Vector2 v2);
    void GoNextSafeAreaBattleRoyale() override;
    bool IsAiInBattleRoyaleSafeArea() override;
    void UpdateState() override;
    void ToPatrolState() override;
    void TurnPatrolBack() override;

    bool IsPatrolling() const override;
    bool IsAttacking() const override;
    bool IsAvoiding() const override;
    // Steers the cell: the cell's own Move, or (for a cell played through the stick) the hook.
    void Steer(Vector3 v);
    std::function<void(Vector3)> steerHook;
    std::function<void()> boostHook, bombHook;
    // Switches to the state of that kind: it is entered (IAiState::Enter) and counted. Asking
    // for the running state does nothing.
    void ChangeState(IAiState::Kind kind);
    // Clears the three plans and their flags (on leaving wander for chase or flee, and between them).
    void ClearPlans();
    // Counts an entry into a state (0 wander, 1 chase, 2 flee) for the headless report.
    static void CountEntry(int state);

private:
    IAiState* StateOf(IAiState::Kind kind) const;
    PlayerController* OwnerOf(const Collider2D* c) const;
    bool PassesOpponentFilter(const PlayerController* other) const;
    bool IsThreat(const PlayerController* t) const;
    bool IsPrey(const PlayerController* t) const;
    void Flee(float delayLo, float delayHi);
    float Delay(int lo, int hi) const;
    // Where in the search periods this bot's first searches fall, in [0, 1).
    float SearchPhase() const;
    float SearchRadius() const;
    bool InReach(Vector2 me, float radius) const;
    void GetClosestWhileFleeing();
    void GetClosestWhileSeeking();
    std::vector<Collider2D*> buffer_;
    std::vector<PlayerController*> cells_;
};
