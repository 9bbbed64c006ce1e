#pragma once
#include "platform/Renderer.h"

class Time;

// The match pauses as a phone app does when it is sent to the background: while the window is
// minimised or hidden, or has lost the focus, time stands still (scale 0); back on screen with the
// focus, it runs at the scale it had. A scale given back meanwhile by someone else (an ad that
// closed) is the one restored.
class WindowPause {
public:
    using Event = Renderer::WindowEvent;
    // A console run takes its commands in another window, so its focus loss pauses nothing.
    explicit WindowPause(bool pauseOnFocusLoss = true) : pauseOnFocusLoss_(pauseOnFocusLoss) {}
    void OnWindowEvent(Event e);
    // Nobody can see the window: nothing needs drawing.
    bool hidden() const { return !visible_; }
    bool paused() const { return !visible_ || (pauseOnFocusLoss_ && !focused_); }
    // Once a frame, before the frame's logic runs.
    void Apply(Time& time);

private:
    bool pauseOnFocusLoss_;
    bool visible_ = true, focused_ = true;
    bool holding_ = false;   // the scale is held at 0 by this pause
    float keptScale_ = 1.f;  // the scale to give back on return
};
