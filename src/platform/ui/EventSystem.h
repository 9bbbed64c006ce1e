#pragma once
#include "platform/ui/PointerEventData.h"
#include <array>

class Canvas;

// Routes pointer input to the widgets of one canvas: down, up, click, enter, exit, begin-drag,
// drag and end-drag, to the topmost raycast target. A mouse is pointer 0; each finger its own id.
class EventSystem {
public:
    explicit EventSystem(Canvas& canvas) : canvas_(canvas) {}
    void PointerDown(int id, Vector2 screenPx);
    void PointerMove(int id, Vector2 screenPx);
    void PointerUp(int id, Vector2 screenPx);
    PointerEventData* pointer(int id);
    float dragThreshold = 10.f;  // pixels before a drag begins
    static EventSystem* current;

private:
    Canvas& canvas_;
    std::array<PointerEventData, 10> pointers_{};
};
