#pragma once
#include "platform/Component.h"

class AiController;
class InGameUIManager;
class PlayerController;

// Plays the local cell in headless runs with a professional bot's brain, through the stick's input
// and the boost and bomb buttons, as a skilled player would.
class Autopilot : public Component {
public:
    Autopilot(GameObject* owner, PlayerController* cell, InGameUIManager* ui);
    void Update() override;
    AiController* brain() const { return brain_; }
private:
    PlayerController* cell_;
    InGameUIManager* ui_;
    AiController* brain_;
    bool alive_ = false;
};
