/*
 * Turns pointer events into a pressed flag and a guarded call of onClick, then hands each event on
 * to Widget.
 */
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceEvents.h"

bool Button::Handles(Event e) const {
    return e == Event::Down || e == Event::Up || e == Event::Click || Widget::Handles(e);
}

void Button::OnPointerDown(PointerEventData& e) {
    if (interactable) isPressed = true;
    Widget::OnPointerDown(e);
}

void Button::OnPointerUp(PointerEventData& e) {
    // Cleared without asking `interactable`, so a button disabled during a press does not stay
    // pressed.
    isPressed = false;
    Widget::OnPointerUp(e);
}

void Button::OnPointerClick(PointerEventData& e) {
    Click();
    Widget::OnPointerClick(e);
}

void Button::Click() {
    if (!interactable || !activeInHierarchy() || !onClick) return;
    InterfaceEvents::Get().OnButtonClicked(*this);
    onClick();
}
