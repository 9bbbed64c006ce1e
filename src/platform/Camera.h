#pragma once
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector2.h"

// An orthographic camera looking down the z axis at its object's x-y position.
class Camera : public Component {
public:
    explicit Camera(GameObject* owner);
    ~Camera() override;  // releases Camera::main when it is this one
    float orthographicSize = 15.f;  // half the visible height in world units
    Color backgroundColor{0.95f, 0.96f, 0.98f, 1.f};
    float aspect = 16.f / 9.f;      // width over height of the target, set by the renderer
    static Camera* main;

    Vector2 WorldToScreen(Vector2 world, int screenW, int screenH) const;
    Vector2 ScreenToWorld(Vector2 screen, int screenW, int screenH) const;
    // Whether a circle of the given world radius around p is inside the view.
    bool IsVisible(Vector2 p, float radius) const;
};
