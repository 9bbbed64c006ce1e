#pragma once
#include "platform/Component.h"

class GameManager;
class InGameUIManager;

// After the local cell's death and its after-death sequence: leaves the result and starts the
// next match, on a key or click in a window, or by itself after a pause in autoplay.
class MatchFlow : public Component {
public:
    MatchFlow(GameObject* owner, bool autoRestart, float autoDelay);
    void Update() override;
    // A click or Enter from the window.
    void RequestNext() { requested_ = true; }
    bool waiting() const { return waiting_; }
private:
    void LeaveResultAndStart();
    bool autoRestart_;
    float autoDelay_;
    bool waiting_ = false;
    bool requested_ = false;
    float timer_ = 0.f;
};
