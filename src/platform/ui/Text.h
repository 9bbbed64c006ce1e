#pragma once
#include "platform/Color.h"
#include "platform/ui/Widget.h"
#include <string>

class Text : public Widget {
public:
    explicit Text(std::string name = {}) : Widget(std::move(name)) {}
    enum class Align { Left, Center, Right };
    std::string text;   // UTF-8
    std::string font;   // font file path; "" = the default font
    int fontSize = 40;  // canvas units
    Color color{1, 1, 1, 1};
    Align alignment = Align::Center;
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0.f;  // canvas units; 0 = none
    // One line that shrinks to fit its rectangle's width (a longer translation stays inside its
    // bar), down to `minFontSize`; otherwise long lines wrap.
    bool bestFit = false;
    int minFontSize = 12;
};
