#pragma once
#include "platform/Component.h"
#include "platform/Vector2.h"

class AiController;
class InGameUIManager;
class PlayerController;

// Plays the local cell in headless runs with a professional bot's brain, as a skilled player would:
// a finger on the floating stick (the touch path of the interface) and presses of the two buttons;
// and it plays match after match: after a look at the end-of-match panel it taps its way back to
// the menu (never continuing), and in the menu it taps Play.
class Autopilot : public Component {
public:
    Autopilot(GameObject* owner, PlayerController* cell, InGameUIManager* ui);
    void Update() override;
    AiController* brain() const { return brain_; }
private:
    static constexpr int kFinger = 1;  // the pointer id of the playing finger
    static constexpr int kTapFinger = 3;  // the finger that taps the panels' and menu's buttons
    // Seconds a screen is looked at before its button is tapped.
    static constexpr float kPanelLook = 3.f, kMenuLook = 1.f;
    // Taps the named widget at its centre through the event system, when a finger could press it now.
    bool Tap(const char* widgetName);
    void BetweenMatches();
    Vector2 FingerAnchor() const;
    void Finger(Vector2 dir);
    void LiftFinger();
    bool fingerDown_ = false;
    PlayerController* cell_;
    InGameUIManager* ui_;
    AiController* brain_;
    bool alive_ = false;
    float breakSeen_ = 0.f;  // seconds the break panel has been up
    float panelSeen_ = 0.f, menuSeen_ = 0.f;  // seconds the end panel, the menu have been up
};
