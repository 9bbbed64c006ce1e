#pragma once
#include "platform/ui/Image.h"
#include <functional>

// A pressable image. A click is a press and release on it; it does nothing while not interactable.
class Button : public Image {
public:
    explicit Button(std::string name = {}) : Image(std::move(name)) {}
    bool interactable = true;
    std::function<void()> onClick;
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    Color pressedTint{0.85f, 0.85f, 0.85f, 1.f};
    bool isPressed = false;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    bool Handles(Event e) const override;
    void Click();  // what a click does, for keys and tests
};
