#pragma once
#include "platform/Collider2D.h"
#include <vector>

// Convex paths of at most 8 points each; a concave outline is given as several paths.
class PolygonCollider2D : public Collider2D {
public:
    // startEnabled false makes it switched off from the start (no shapes are made until it is
    // switched on), as SetEnabled(false) right after would leave it.
    PolygonCollider2D(GameObject* owner, std::vector<std::vector<Vector2>> paths, bool trigger = false,
                      Transform* scaleSource = nullptr, bool startEnabled = true);
    std::vector<std::vector<Vector2>> paths;
protected:
    void MakeShapes(Vector2 scale, std::vector<b2Shape*>& out) override;
    void ResizeShapes(Vector2 scale, const std::vector<b2Shape*>& shapes) override;
};
