#pragma once
#include "platform/Component.h"
#include "platform/Vector2.h"

class AiController;
class InGameUIManager;
class PlayerController;

// Plays the local cell in headless runs with a professional bot's brain, as a skilled player would:
// a finger on the floating stick (the touch path of the interface) and presses of the two buttons.
class Autopilot : public Component {
public:
    Autopilot(GameObject* owner, PlayerController* cell, InGameUIManager* ui);
    void Update() override;
    AiController* brain() const { return brain_; }
private:
    static constexpr int kFinger = 1;  // the pointer id of the playing finger
    Vector2 FingerAnchor() const;
    void Finger(Vector2 dir);
    void LiftFinger();
    bool fingerDown_ = false;
    PlayerController* cell_;
    InGameUIManager* ui_;
    AiController* brain_;
    bool alive_ = false;
    float breakSeen_ = 0.f;  // seconds the break panel has been up
};
