#pragma once

class Button;

// What the interface does that someone may follow (the sound): a button pressed, a panel sliding,
// an ad's overlay coming and going. Told from the one place each happens (Button::Click, the
// panel slides, the overlay), never read back. Found like the match's listeners: every call goes
// to each listener added; with none, nothing happens.
class InterfaceEvents {
public:
    virtual ~InterfaceEvents() = default;
    virtual void OnButtonClicked(const Button& button) {}
    // A panel starts to slide in (`in`) or out.
    virtual void OnPanelSlide(bool in) {}
    // An ad's overlay took the screen (`shown`) or left it; `rewarded` for a rewarded video.
    virtual void OnAdOverlay(bool rewarded, bool shown) {}

    static InterfaceEvents& Get();
    static void Add(InterfaceEvents* listener);
    static void Remove(InterfaceEvents* listener);
};
