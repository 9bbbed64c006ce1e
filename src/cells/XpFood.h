#pragma once
#include "platform/Component.h"
#include <cstdint>

class Collider2D;
class Rigidbody2D;

// An arena pellet whose collider comes on 0.9 s after it is shown, moved back inside the arena
// if it lies outside.
class XpFood : public Component {
public:
    explicit XpFood(GameObject* owner);
    Rigidbody2D* rb = nullptr;
    int32_t xpValue = 0;
    Collider2D* thisCollider = nullptr;
    void OnEnable() override;
    void OnDisable() override;
    void EnableCollider();
};
