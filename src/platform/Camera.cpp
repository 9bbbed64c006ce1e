/*
 * Maps between world units and pixels around the camera's position, flipping y because screen y
 * grows downwards. Cameras register with their scene's render list while they live, and the first
 * one made while main is empty becomes main.
 */
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include <algorithm>
#include <cmath>

Camera* Camera::main = nullptr;

Camera::Camera(GameObject* owner) : Component(owner) {
    owner->scene->render.cameras.push_back(this);
    if (!main) main = this;
}

Camera::~Camera() {
    auto& v = gameObject->scene->render.cameras;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (main == this) main = nullptr;
}

Vector2 Camera::WorldToScreen(Vector2 world, int screenW, int screenH) const {
    Vector2 c = gameObject->transform.position().xy();
    // With orthographicSize 15 and a height of 600, this is 600 / 30 = 20 pixels per unit.
    float ppu = std::max(screenH, 1) / (2.f * std::max(orthographicSize, 1e-4f));
    return {screenW * 0.5f + (world.x - c.x) * ppu, screenH * 0.5f - (world.y - c.y) * ppu};
}

Vector2 Camera::ScreenToWorld(Vector2 screen, int screenW, int screenH) const {
    Vector2 c = gameObject->transform.position().xy();
    float upp = (2.f * std::max(orthographicSize, 1e-4f)) / std::max(screenH, 1);
    return {c.x + (screen.x - screenW * 0.5f) * upp, c.y - (screen.y - screenH * 0.5f) * upp};
}

bool Camera::IsVisible(Vector2 p, float radius) const {
    Vector2 c = gameObject->transform.position().xy();
    float halfH = orthographicSize, halfW = orthographicSize * aspect;
    // Tests against the view box widened by the radius, so a circle just outside a corner can
    // still count as visible.
    return std::fabs(p.x - c.x) <= halfW + radius && std::fabs(p.y - c.y) <= halfH + radius;
}
