#pragma once
#include "platform/Component.h"
#include "platform/Vector2.h"
#include <vector>

class Collider2D;
class PlayerController;
class VirtualJoystick;

// Plays the local cell for headless runs, as a player would: through the stick's input, toward the
// nearest food, around the arena when none is near.
class Autopilot : public Component {
public:
    Autopilot(GameObject* owner, PlayerController* cell, VirtualJoystick* stick, uint32_t foodMask);
    void Update() override;
    float thinkInterval = 0.2f;
private:
    void Think();
    PlayerController* cell_;
    VirtualJoystick* stick_;
    uint32_t foodMask_;
    float timer_ = 0.f;
    Vector2 heading_{1.f, 0.f};
    std::vector<Collider2D*> buffer_;
};
