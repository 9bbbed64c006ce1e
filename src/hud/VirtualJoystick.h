#pragma once
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector3.h"

class Image;
class PlayerController;
struct PointerEventData;

// The floating stick: appears where the finger first touches the play area, follows the drag, and
// pushes the local cell at every fixed physics step while held.
class VirtualJoystick : public Component {
public:
    VirtualJoystick(GameObject* owner, Image* bg, Image* knob, Color invisibleColor);
    PlayerController* playerScript = nullptr;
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
    void FixedUpdate() override;
    // Keys or a gamepad stick held (x right, y up); zero releases the stick they took.
    void SetKeyInput(Vector2 axis);

private:
    void SetTouchable(bool on);
    bool heldByKeys_ = false;
};
