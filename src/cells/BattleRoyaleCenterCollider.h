#pragma once
#include "platform/Component.h"

class PlayerController;

// The small trigger at a cell's centre that tells whether the cell is outside the safe zone.
class BattleRoyaleCenterCollider : public Component {
public:
    explicit BattleRoyaleCenterCollider(GameObject* owner);
    PlayerController* player = nullptr;
    void OnTriggerEnter2D(Collider2D* other) override;
    void OnTriggerStay2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;
};
