/*
 * A circular collider that supplies the base class with its shapes at a given world scale and
 * resizes them.
 */
#pragma once
#include "platform/Collider2D.h"

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D(GameObject* owner, float radius, bool trigger = false, Transform* scaleSource = nullptr);
    float radius;
protected:
    void MakeShapes(Vector2 scale, std::vector<b2Shape*>& out) override;
    void ResizeShapes(Vector2 scale, const std::vector<b2Shape*>& shapes) override;
};
