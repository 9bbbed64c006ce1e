#pragma once
#include "menu/MenuPanel.h"
#include "menu/PhraseLabels.h"
#include "menu/SpinWheelFace.h"
#include "platform/Color.h"
#include "platform/Sequence.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Button;
class Image;
class MenuUIManager;
class Text;
class Time;
class Widget;

// The spin wheel: free once every 8 hours, or after a rewarded video. Its panel holds the wheel,
// the two buy buttons (the video and the free spin with its countdown) and the close button; the
// menu's own wheel button says "FREE" with a pulse while a free spin waits.
class SpinWheelPanel : public MenuPanel {
public:
    struct Look {
        SpinWheelFace::Look face;
        Color titleColor{0.55f, 0.33f, 0.93f, 1.f};
        Color timeButtonColor{0.2f, 0.78f, 0.35f, 1.f};
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
        Color menuButtonColor{0.55f, 0.33f, 0.93f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
        Color textOutlineColor{0.1f, 0.13f, 0.3f, 1.f};
    };
    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    // The menu's button that opens the wheel, in a group of its own at the right edge; the caller
    // counts the group among the central controls.
    Widget* BuildMenuButton(MenuUIManager& menu, Widget& parent, const Look& look);

    // The time of the last free spin, written 9 hours back when none was saved (or it cannot be
    // read), so a new player's first spin is free.
    void InitSpinWheelPanel();
    // The free indicator of the menu's button.
    void CheckSpinWheelTime();
    // The free-spin button: "FREE" and usable once 8 hours have passed, else the countdown.
    void CheckSpinWheelRealTime(const std::string& freeText);
    // The video button: usable in `available` when an ad is ready, else unusable in `notAvailable`.
    void CheckSpinWheelVideoAds(bool adReady, Color available, Color notAvailable);
    // A free spin is taken now.
    void MarkFreeSpin();
    int64_t SecondsSinceFreeSpin() const;

    // One spin, across frames: a random start, a fast phase and a slow phase, then the prize of
    // the resting angle. The close button is locked and the buy buttons hidden meanwhile.
    Sequence RotateSpinWheel(MenuUIManager& menu, const Time* time);
    bool spinning() const { return spinning_; }

    Widget* panel() const override;
    bool shown() const override;
    bool isFree() const { return free_; }
    bool exitUsable() const;
    float wheelAngle() const { return face_.angle(); }
    const SpinWheelFace& face() const { return face_; }
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const MenuUIManager& menu) override;
    bool Back(MenuUIManager& menu) override;
    // The pulse of the menu button's "FREE": seconds since the start.
    void Animate(double seconds);

private:
    Image* spinWheelPanel_ = nullptr;
    SpinWheelFace face_;
    Button* spinWheelExitButton_ = nullptr;
    std::array<Button*, 2> spinWheelBuyButtons_{};  // by buy type: the video, the free spin
    Text* spinWheelTimeButtonText_ = nullptr;
    Text* spinWheelButtonText_ = nullptr;  // the menu button's label, which says "FREE" while free
    int64_t lastSpinWheelTime_ = 0;         // seconds since 1970
    bool free_ = false;                     // the label's "Free" state
    bool spinning_ = false;
    std::vector<Text*> panelTexts_;
    PhraseLabels phrases_;
};
