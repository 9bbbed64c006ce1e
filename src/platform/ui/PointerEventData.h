#pragma once
#include "platform/Vector2.h"

class Widget;

// One pointer (a finger or the mouse) as the event system reports it. Positions are in window pixels.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{};
    Vector2 pressPosition{};
    Vector2 delta{};
    Widget* pointerPress = nullptr;  // widget that took the press
    Widget* pointerDrag = nullptr;   // widget receiving drag events
    Widget* pointerEnter = nullptr;  // widget under the pointer
    bool dragging = false;
    bool pressed = false;
};
