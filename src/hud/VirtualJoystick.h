#pragma once
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector3.h"

class Image;
struct PointerEventData;

// The floating stick: appears where the finger first touches the play area and follows the drag;
// what it holds is reported to the match's PlayerInput, which pushes the local cell.
class VirtualJoystick : public Component {
public:
    VirtualJoystick(GameObject* owner, Image* bg, Image* knob, Color invisibleColor);
    Image* bgImg = nullptr;
    Image* jsImg = nullptr;
    Color bgVisible{1, 1, 1, 0.5f};
    Color joystickVisible{1, 1, 1, 0.8f};
    Color invisible{0, 0, 0, 0};
    Vector3 InputDirection{};
    bool isClicked = false;

    void ClickMoveJoystick(PointerEventData& data);
    void OnPointerEnter(PointerEventData& data);
    void OnDrag(PointerEventData& data);
    void OnEndDrag(PointerEventData& data);
    void OnDeath();
    // Keys or a gamepad stick held (x right, y up); zero releases the stick they took.
    void SetKeyInput(Vector2 axis);

private:
    void SetTouchable(bool on);
    // Tells the match's input what the stick holds now.
    void Report() const;
    bool heldByKeys_ = false;
};
