#pragma once
#include "menu/MenuPanel.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include <string>
#include <vector>

class Button;
class Image;
class MenuUIManager;
class Slider;
class Text;
class Widget;

// The settings panel: the side of the in-match buttons, dark mode, the interface language with
// its flag, and the volumes of the sound effects and the music.
class SettingsPanel : public MenuPanel {
public:
    struct Look {
        Color buttonTextColor{1, 1, 1, 1};
        Color knobColor{1, 1, 1, 1};
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
        Color arrowColor{0.25f, 0.5f, 0.95f, 1.f};
    };
    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    Widget* panel() const override;
    bool shown() const override;

    // What the panel shows of the saved settings. buttonPositions 1 lights the right-hand layout,
    // -1 the left-hand one, any other value neither; the dark-mode knob sits on the right when on.
    void Show(int buttonPositions, bool darkMode, int language, const std::string& flagSprite, Color activated,
              Color deactivated);
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const MenuUIManager&) override { phrases_.Refresh(); }
    bool Back(MenuUIManager& menu) override;
    // The knob's place along its track (anchored x), for the dark-mode switch.
    float knobX() const;

    static constexpr float kKnobOn = -50.f, kKnobOff = -250.f;

private:
    Image* settingsPanel_ = nullptr;
    Button* buttonPositionLeftButton_ = nullptr;
    Button* buttonPositionRightButton_ = nullptr;
    Image* darkModeToggleBackground_ = nullptr;
    Image* darkModeToggle_ = nullptr;
    Image* flagImage_ = nullptr;
    Text* languageText_ = nullptr;
    Slider* soundVolumeSlider_ = nullptr;
    Slider* musicVolumeSlider_ = nullptr;
    std::vector<Text*> panelTexts_;
    PhraseLabels phrases_;
};
