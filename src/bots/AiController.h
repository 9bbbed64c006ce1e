#pragma once
#include "match/GameEnums.h"
#include "platform/Component.h"
#include "platform/Vector3.h"

class GameObject;
class IAiState;
class PlayerController;

// The brain of one bot cell.
class AiController : public Component {
public:
    explicit AiController(GameObject* owner);
    ~AiController() override;

    PlayerController* playerController = nullptr;
    SkillLevel skillLevel = SkillLevel::Beginner;
    IAiState* currentState = nullptr;
    GameObject* followGO = nullptr;
    Vector3 moveVector{};
    Vector3 randomMovementVector{};  // the patrol heading
    bool isChangePositionAI = false;

    void Initialize();
    void OnDeath();
    void CheckTimer();
    void ChangePositionPatrol();
    void GoNextSafeAreaBattleRoyale();
    bool IsAiInBattleRoyaleSafeArea();
    bool IsPatrolling() const;
    bool IsAttacking() const;
};
