#pragma once
#include "platform/Color.h"
#include "platform/Sequence.h"
#include <cstdint>
#include <vector>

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
    // Ends the slide under way on the panel, if any, where it is.
    void Stop(Widget& panel);
    // Puts a panel at its resting place above the screen.
    static void Park(Widget& panel);
    bool blocking() const;

private:
    // However a slide ends (arrived, its panel closed or hidden on the way, or the sequence
    // stopped), the blocker comes down once no other slide is under way.
    struct Ending {
        PanelSlider& slider;
        uint32_t id;
        ~Ending() { slider.Forget(id); }
    };
    struct Sliding {
        Widget* panel;
        uint32_t id;
    };
    bool UnderWay(uint32_t id) const;
    void Forget(uint32_t id);
    void ShowBlocker();
    Image* blackPanel_ = nullptr;
    Image* ignoreRaycastPanel_ = nullptr;
    std::vector<Sliding> sliding_;
    uint32_t nextId_ = 1;
};
