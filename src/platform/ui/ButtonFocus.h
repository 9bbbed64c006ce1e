#pragma once
#include <vector>

class Button;
class EventSystem;
class Widget;

// Keys and a gamepad on the buttons a finger could press now: the shown, interactable buttons that
// a press at their centre would reach (none behind a dimming layer or a modal overlay), in the
// order of the widget tree. A step goes to the next or the one before (round the ends), confirm
// clicks the focused one, and a ring drawn over it shows which it is.
class ButtonFocus {
public:
    explicit ButtonFocus(EventSystem& events) : events_(events) {}
    ButtonFocus(const ButtonFocus&) = delete;
    ButtonFocus& operator=(const ButtonFocus&) = delete;

    // The buttons that can take the focus now, in tree order.
    std::vector<Button*> Candidates() const;
    // +1 the next, -1 the one before; without a focus, the first (or the last). False when no
    // button can take the focus.
    bool Step(int direction);
    // Clicks the focused button; false when none has the focus.
    bool Press();
    void Clear() { focused_ = nullptr; }
    // Once a frame before drawing: a focus that cannot be pressed any more is dropped, and the
    // ring follows the focused button (it is hidden without one).
    void Refresh();
    Button* focused() const { return focused_; }
    // The ring: a child of the canvas, drawn over everything, that no press can hit.
    Widget* ring() const { return ring_; }

private:
    bool IsCandidate(const Button* b) const;
    void BuildRing();
    static const char* RingSprite(const Button& b);

    EventSystem& events_;
    Button* focused_ = nullptr;  // only ever compared with the live tree before it is used
    Widget* ring_ = nullptr;
    class Image* ringImage_ = nullptr;  // amber art in the focused button's shape
};
