/*
 * Keeps two flags from the window's events and, through Apply, turns them into a held time scale.
 */
#include "app/WindowPause.h"
#include "platform/Time.h"

void WindowPause::OnWindowEvent(Event e) {
    switch (e) {
        case Event::Shown:
        case Event::Restored: visible_ = true; break;
        case Event::Hidden:
        case Event::Minimized: visible_ = false; break;
        case Event::FocusGained: focused_ = true; break;
        case Event::FocusLost: focused_ = false; break;
    }
}

void WindowPause::Apply(Time& time) {
    if (paused()) {
        if (!holding_) {
            keptScale_ = time.timeScale;
            holding_ = true;
        } else if (time.timeScale != 0.f) {
            keptScale_ = time.timeScale;  // given back meanwhile: that is the scale to return to
        }
        time.timeScale = 0.f;
    } else if (holding_) {
        holding_ = false;
        // A scale other than 0 here was set by someone else since the last paused frame, so it
        // stays.
        if (time.timeScale == 0.f) time.timeScale = keptScale_;
    }
}
