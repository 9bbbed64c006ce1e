#pragma once
#include "platform/PolygonCollider2D.h"

// An axis-aligned box of the given size, centred on its object.
class BoxCollider2D : public PolygonCollider2D {
public:
    BoxCollider2D(GameObject* owner, Vector2 size, bool trigger = false, Transform* scaleSource = nullptr);
    Vector2 size() const { return size_; }
private:
    Vector2 size_;
};
