#pragma once
#include "platform/ui/ButtonFocus.h"

class GameWorld;

// The desktop's keys and gamepad on the game, in one place. In play they steer, boost (Space, A),
// throw a bomb (B key, pad B) and pause (Esc, Start, Back). On a panel, in the menu and on the
// result they work the buttons: the arrows and the pad's cross move a focus between them, Enter,
// A and Start confirm, Esc, pad B and Back go back as a phone's back button does.
class DesktopControls {
public:
    explicit DesktopControls(GameWorld& world);
    // Once a frame, after the frame's input came and before the frame runs.
    void Apply();
    // Back as the phone's back button: the in-match interface, or the menu while it is shown.
    bool Back();
    ButtonFocus& focus() { return focus_; }
    // The local cell plays with no panel open: keys steer and press the match's buttons.
    bool InPlay() const;

private:
    void Confirm();

    GameWorld& world_;
    ButtonFocus focus_;
};
