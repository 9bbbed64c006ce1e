#pragma once
#include "match/CameraZoom.h"
#include "platform/Component.h"

class Transform;

// Eases the camera toward the local cell during a match; after its death it settles where it died.
class FollowCamera : public Component {
public:
    explicit FollowCamera(GameObject* owner);
    Transform* target = nullptr;
    float followSpeed = 5.f;
    CameraZoom zoom;  // the view's size, which the local cell's mass sets
    void LateUpdate() override;
};
