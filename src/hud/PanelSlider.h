#pragma once
#include "platform/Color.h"
#include "platform/Sequence.h"

class Image;
class Time;
class Widget;

// How the match panels open and close: a dimming layer behind the open panel, a slide down from
// above the screen that speeds up as it goes, and a layer that catches touches while it slides.
class PanelSlider {
public:
    // `parent` is the interface root; the dimming layer goes here, so panels built after it draw
    // over it. BuildBlocker() adds the touch blocker above everything built before it.
    void Build(Widget& parent, Color dim);
    void BuildBlocker(Widget& parent);
    // Shows the panel and slides it from where it is to the centre (at most 0.4 s).
    Sequence In(Widget& panel, const Time& time);
    // Hides the panel at once, back at its resting place above the screen.
    void Out(Widget& panel);
    // Puts a panel at its resting place above the screen.
    static void Park(Widget& panel);

private:
    Image* blackPanel_ = nullptr;
    Image* ignoreRaycastPanel_ = nullptr;
};
