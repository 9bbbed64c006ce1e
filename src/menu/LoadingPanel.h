#pragma once
#include "menu/MenuPanel.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include "platform/Sequence.h"
#include <cstdint>
#include <vector>

class Button;
class Image;
class MenuUIManager;
class Text;
class Widget;

// What the menu shows while it works: the loading sequence of the first start, the connecting
// sequence before a match (which makes the offline match look like an online join) with its
// start-bigger offer, the spinner both turn, and the no-connection notice. Among the menu's panels
// it is that notice: the rest is the menu screen's own.
class LoadingPanel : public MenuPanel {
public:
    struct Look {
        Color textOutlineColor{0.1f, 0.13f, 0.3f, 1.f};
        Color startBiggerColor{0.6f, 0.35f, 0.95f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
        Color spinnerColor{1, 1, 1, 1};
        Color noticeButtonColor{0.25f, 0.5f, 0.95f, 1.f};
    };
    // The texts, the spinner and the offer, in the place of the central controls.
    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    // The notice slides in above the backdrop: built after it.
    void BuildNotice(MenuUIManager& menu, Widget& parent, const Look& look);

    // First start: "Loading..." with the spinner for 2 seconds, then the central controls.
    Sequence LoadingAnimation(MenuUIManager& menu);
    // Play pressed: "Connecting...", the start-bigger offer when an ad is ready (not in battle
    // royale), then the network test and the match, or the no-connection notice.
    Sequence ConnectionAnimation(MenuUIManager& menu);

    // "Connecting..." with the turning spinner, or neither.
    void ShowConnecting(MenuUIManager& menu, bool show);
    // One step of the spinner: 20 degrees clockwise.
    void LoadingImageAnimation();
    float spinnerAngle() const { return angle_; }

    void ShowStartBigger(bool show);
    bool startBiggerShown() const;
    Widget* notice() const;
    bool noticeShown() const;
    void SetTextStyle(Color color, float outline);
    void SetNoticeColors(Color panel, Color text);
    Widget* panel() const override { return notice(); }
    bool shown() const override { return noticeShown(); }
    void SetColors(Color panel, Color text) override { SetNoticeColors(panel, text); }
    void RefreshTexts(const MenuUIManager&) override { RefreshTexts(); }
    bool Back(MenuUIManager& menu) override;
    // The offer's line names the mass it gives.
    void SetStartBiggerMass(int32_t mass);
    void RefreshTexts();

private:
    void ShowSpinner(bool show);
    void PlaceDots();
    Text* loadingText_ = nullptr;
    Text* connectionText_ = nullptr;
    Widget* loadingImage_ = nullptr;
    std::vector<Image*> dots_;
    float angle_ = 0.f;  // the spinner's turn about the axis out of the screen, 0 to 360
    Button* startBiggerButton_ = nullptr;
    Text* startBiggerLine_ = nullptr;
    int32_t startBiggerMass_ = 0;
    Image* internetConnectionNotification_ = nullptr;
    std::vector<Text*> noticeTexts_;
    PhraseLabels phrases_;
};
