#pragma once
#include "platform/Color.h"
#include "platform/ui/Widget.h"
#include <string>

// A coloured sprite filling the widget's rectangle, optionally filled only in part.
class Image : public Widget {
public:
    explicit Image(std::string name = {}) : Widget(std::move(name)) { raycastTarget = true; }
    enum class FillMethod { None, Radial360, Horizontal, Vertical };
    std::string sprite;  // "" draws a plain coloured rectangle
    Color color{1, 1, 1, 1};
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.f;   // 0 to 1
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool circle = false;      // draw as a filled circle (no sprite needed)
    float rotation = 0.f;     // degrees, counter-clockwise about the rectangle's centre (a spinning wheel)
};
