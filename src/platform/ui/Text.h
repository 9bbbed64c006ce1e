#pragma once
#include "platform/Color.h"
#include "platform/ui/Widget.h"
#include <algorithm>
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
    // bar), down to `minFontSize` but never under three quarters of `fontSize`, so a long word
    // stays as legible as its neighbours; a line that does not fit even then wraps at that size.
    // Without it long lines wrap.
    bool bestFit = false;
    int minFontSize = 12;
    // The smallest size the text may be drawn at, in canvas units.
    int smallestSize() const {
        return bestFit ? std::min(fontSize, std::max(minFontSize, (fontSize * 3 + 3) / 4)) : fontSize;
    }
    // The pixel size the painter last drew the text at, after any shrinking (0 = not drawn yet);
    // dumps list it so a check can hold every label to a legible size.
    int drawnPx = 0;
};
