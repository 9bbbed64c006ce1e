#pragma once
#include "platform/Component.h"
#include "platform/UpdateEntry.h"

// A looping body animation: a gentle squash and stretch of its object while enabled.
class Animator : public Component {
public:
    explicit Animator(GameObject* owner);
    bool enabled = true;
    float speed = 1.6f;      // cycles per second
    float amount = 0.035f;   // fraction of the scale
    void Update() override;
private:
    float phase_ = 0.f;
    UpdateEntry entry_;  // in the scene's update list
};
