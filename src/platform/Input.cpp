#include "platform/Input.h"

std::array<bool, static_cast<int>(Input::Key::Count)> Input::down_{};
std::array<bool, static_cast<int>(Input::Key::Count)> Input::pressed_{};
Vector2 Input::gamepadStick{};

void Input::SetKey(Key k, bool isDown) {
    int i = static_cast<int>(k);
    if (isDown && !down_[i]) pressed_[i] = true;
    down_[i] = isDown;
}

Vector2 Input::SteeringAxis() {
    Vector2 v{0.f, 0.f};
    if (GetKey(Key::Left)) v.x -= 1.f;
    if (GetKey(Key::Right)) v.x += 1.f;
    if (GetKey(Key::Up)) v.y += 1.f;
    if (GetKey(Key::Down)) v.y -= 1.f;
    // A stick inside its dead zone counts as released.
    if (gamepadStick.magnitude() > 0.2f) v += gamepadStick;
    float m = v.magnitude();
    return m > 1.f ? v / m : v;
}
