/*
 * Turns a drag, or held keys, into a direction no longer than 1 and passes it to the match's
 * PlayerInput. ClickMoveJoystick shows the stick under the finger, OnPointerEnter hands it the
 * running drag, and OnDrag steers until OnEndDrag lets go. Keys share InputDirection and
 * isClicked, and heldByKeys_ records which of the two holds the stick.
 */
#include "hud/VirtualJoystick.h"
#include "hud/InGameUIManager.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

VirtualJoystick::VirtualJoystick(GameObject* owner, Image* bg, Image* knob, Color invisibleColor)
    : Component(owner), bgImg(bg), jsImg(knob), invisible(invisibleColor) {
    InputDirection = Vector3::zero();
    bgImg->color = invisible;
    jsImg->color = invisible;
    // An unseen stick must not catch touches meant for what lies under it.
    SetTouchable(false);
    bgImg->onPointerEnter = [this](PointerEventData& e) { OnPointerEnter(e); };
    bgImg->onDrag = [this](PointerEventData& e) { OnDrag(e); };
    bgImg->onEndDrag = [this](PointerEventData& e) { OnEndDrag(e); };
}

void VirtualJoystick::SetTouchable(bool on) {
    bgImg->raycastTarget = on;
    jsImg->raycastTarget = on;
}

void VirtualJoystick::ClickMoveJoystick(PointerEventData& data) {
    bgImg->color = bgVisible;
    jsImg->color = joystickVisible;
    SetTouchable(true);
    isClicked = true;
    // The finger takes over from the keys, so letting go of them no longer releases the stick.
    heldByKeys_ = false;
    if (Canvas* c = bgImg->canvas()) bgImg->SetCanvasPivot(c->ScreenToCanvas(data.position));
    if (InGameUIManager::instance) InGameUIManager::instance->isClickedMoveJoystick = true;
    Report();
}

void VirtualJoystick::OnPointerEnter(PointerEventData& data) {
    // The drag that began on the play area goes on on the stick without lifting the finger.
    if (!data.pressed) return;
    data.pointerDrag = bgImg;
    data.dragging = true;
}

void VirtualJoystick::OnDrag(PointerEventData& data) {
    Vector2 p;
    if (Canvas::ScreenPointToLocalPointInRectangle(*bgImg, data.position, p)) {
        Vector2 size = bgImg->rectSize();
        p = {p.x / size.x, p.y / size.y};
        // Full tilt comes at 1 / 1.75, about 0.57 of the size. On a stick 200 wide, 50 to the
        // right gives 0.25, then 0.4375, and moves the knob by about 19; its limit is about 44.
        InputDirection = {1.75f * p.x, 0.f, 1.75f * p.y};
        if (InputDirection.magnitude() > 1.f) InputDirection = InputDirection.normalized();
        jsImg->anchoredPosition = {InputDirection.x * size.x / 4.5f, InputDirection.z * size.y / 4.5f};
    }
    isClicked = true;
    Report();
}

void VirtualJoystick::OnEndDrag(PointerEventData&) { OnDeath(); }

void VirtualJoystick::Report() const {
    if (!GameManager::instance) return;
    PlayerInput& input = GameManager::instance->playerInput;
    if (isClicked) input.Steer(InputDirection);
    else input.Release();
}

void VirtualJoystick::OnDeath() {
    InputDirection = Vector3::zero();
    jsImg->anchoredPosition = {0.f, 0.f};
    if (InGameUIManager::instance) InGameUIManager::instance->isClickedMoveJoystick = false;
    bgImg->color = invisible;
    jsImg->color = invisible;
    SetTouchable(false);
    // Cleared before Report, which then sends Release instead of a zero Steer.
    isClicked = false;
    heldByKeys_ = false;
    Report();
}

void VirtualJoystick::SetKeyInput(Vector2 axis) {
    bool any = axis.sqrMagnitude() > 0.f;
    if (any) {
        // A finger on the stick wins over the keys.
        if (isClicked && !heldByKeys_) return;
        heldByKeys_ = true;
        isClicked = true;
        InputDirection = {axis.x, 0.f, axis.y};
        if (InputDirection.magnitude() > 1.f) InputDirection = InputDirection.normalized();
        Report();
    } else if (heldByKeys_) {
        // Reached only when keys held the stick: a zero axis leaves a finger's drag alone.
        OnDeath();
    }
}
