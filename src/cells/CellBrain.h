#pragma once
#include "game/GameEnums.h"
#include "platform/Vector3.h"

class GameObject;

// What a cell asks of the brain that steers it (a bot's AiController; the local player's cell has
// none): the cell runs its brain from its own frame, tells it of walls, bigger cells, the zone and
// its death, and reads where it is headed. The bots build on the cells, never the other way.
class CellBrain {
public:
    // What it follows (a cell, an item, the safe area's pivot), where it steers, whether it is
    // turning away from a bigger cell, and how well it plays.
    GameObject* followGO = nullptr;
    Vector3 moveVector{};
    bool isChangePositionAI = false;
    SkillLevel skillLevel = SkillLevel::Beginner;

    virtual void Initialize() = 0;
    virtual void OnDeath() = 0;
    virtual void CheckTimer() = 0;
    // The running state steers the cell for this frame.
    virtual void UpdateState() = 0;
    virtual void ToPatrolState() = 0;
    virtual bool IsPatrolling() const = 0;
    virtual bool IsAttacking() const = 0;
    virtual bool IsAvoiding() const = 0;
    virtual void ChangePositionPatrol() = 0;
    virtual void GoNextSafeAreaBattleRoyale() = 0;
    virtual bool IsAiInBattleRoyaleSafeArea() = 0;
    // Wandering into a wall or onto unsafe ground: wander the other way.
    virtual void TurnPatrolBack() = 0;

protected:
    ~CellBrain() = default;
};
