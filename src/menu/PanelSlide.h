#pragma once
#include "platform/Color.h"
#include "platform/Sequence.h"
#include "platform/Vector2.h"

class Image;
class Time;
class Widget;

// How the menu's panels come and go: a panel rests below the screen, slides up to the centre and
// back down, easing out within a second. A dark backdrop behind it marks that a panel is open,
// and an invisible blocker over everything takes every press while one moves, so no second panel
// can be opened halfway.
class PanelSlide {
public:
    // The canvas's height: a hidden panel rests one screen below its shown place.
    static constexpr float kScreenHeight = 1080.f;
    static constexpr Vector2 kShown{0.f, 0.f};
    static constexpr Vector2 kHidden{0.f, -kScreenHeight};

    // The backdrop goes under the panels, the blocker over everything: build them in that order.
    void BuildBackdrop(Widget& parent, Color color);
    void BuildBlocker(Widget& parent);
    // The caller activates the panel first; the backdrop stays shown after the panel arrives.
    Sequence In(Widget* panel, const Time* time);
    // Down and out: the backdrop goes at once, the panel is deactivated when it is down.
    Sequence Out(Widget* panel, const Time* time);

    void ShowBackdrop(bool show);
    bool backdropShown() const;
    bool blocking() const;
    void SetBackdropColor(Color c);

private:
    // However a slide ends, arrived or stopped halfway (a close at once, a slide that takes
    // over), it leaves its panel where a finished slide would and lowers the blocker once no
    // other slide is under way, so nothing stays covered.
    struct Ending {
        PanelSlide& slide;
        Widget* panel;
        Vector2 target;
        bool out;
        bool arrived = false;
        ~Ending();
    };
    Sequence Move(Widget* panel, const Time* time, Vector2 target, bool out);
    Image* blackPanel_ = nullptr;
    Image* ignoreRaycastPanel_ = nullptr;
    int moving_ = 0;  // slides under way
};
