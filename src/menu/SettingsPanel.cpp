/*
 * Builds the settings panel once, hidden, and later redraws it from values handed to Show. Taps on
 * its buttons go to the menu manager, and nothing here changes the layout, dark mode or language
 * on its own; the new state appears with the next Show. The volumes are the exception: the sliders
 * talk to Audio directly, and Show reads the saved levels back from it. Build also fills two
 * separate lists, the phrases to translate and the texts that follow the panel's text colour, and
 * a label may be in either or both.
 */
#include "menu/SettingsPanel.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include <cmath>

namespace {
// Each language by its own name, in the order of the language list.
constexpr const char* kNativeNames[] = {"English", "中文", "Español", "Deutsch", "한국어", "Français",
                                        "Русский", "日本語", "Italiano", "Türkçe", "Português"};

// Binds the label to its phrase but leaves its colour to the caller, who must add the returned
// text to panelTexts_ for SetColors to reach it.
Text* RowLabel(Widget& panel, const char* name, float y, PhraseLabels& phrases, const char* phrase) {
    Text* t = MenuWidgets::Label(panel, name, {380.f, 70.f}, {-230.f, y}, 40, {});
    t->alignment = Text::Align::Left;
    phrases.Add(t, phrase);
    return t;
}

// The rows from top to bottom (anchored y in the panel).
constexpr float kTitleY = 390.f, kButtonsRowY = 250.f, kDarkModeY = 120.f, kLanguageY = -20.f, kSoundY = -170.f,
                kMusicY = -270.f, kLinksY = -384.f;  // the links keep a margin above the card's foot

// A volume from 0 to 100 per cent: heard at once while it moves, saved when the finger lets go.
Slider* VolumeSlider(Widget& panel, const char* name, float y, Audio::Channel channel, const SettingsPanel::Look& look) {
    auto* s = panel.AddChild<Slider>(name);
    s->sizeDelta = {400.f, 36.f};
    s->anchoredPosition = {240.f, y};
    s->raycastTarget = true;
    s->color = {0.f, 0.f, 0.f, 0.18f};
    s->fillRect()->color = look.arrowColor;
    Image* knob = s->AddHandle({64.f, 64.f});
    knob->sprite = "menu_knob";
    knob->color = look.knobColor;
    // The range is in whole per cent, the unit that Audio is given and that Show reads back, so no
    // scaling is needed on either side.
    s->SetMinValue(0.f);
    s->SetMaxValue(100.f);
    // Audio::instance is looked up on each move, not kept, so the slider can be built before there
    // is any audio and does nothing while there is none. The channel is captured by value because
    // the parameter is gone once this function returns.
    s->onValueChanged = [channel](float v) {
        if (Audio::instance) Audio::instance->PreviewVolume(channel, static_cast<int>(std::lround(v)));
    };
    // Rounds as the preview does, so letting go at 49.6 saves the same 50 that was heard there.
    s->onEndEdit = [channel](float v) {
        if (Audio::instance) Audio::instance->SaveVolume(channel, static_cast<int>(std::lround(v)));
    };
    return s;
}
}  // namespace

// Meant to run once: the phrases and panel texts are appended, so a second run would leave the
// first set in both lists. The button callbacks hold the menu by reference, so it has to outlive
// these widgets.
void SettingsPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    settingsPanel_ = MenuWidgets::Picture(parent, "settingsPanel", "menu/panel.svg", {1000.f, 1000.f}, PanelSlide::kHidden);
    settingsPanel_->raycastTarget = true;
    Widget& p = *settingsPanel_;
    Text* title = MenuWidgets::Label(p, "title", {700.f, 100.f}, {0.f, kTitleY}, 64, {});
    phrases_.Add(title, "SETTINGS");
    MenuWidgets::CloseButton(p, look.closeButtonColor, {430.f, kTitleY + 10.f}, [&menu] {
        menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::SettingsPanel));
    });

    // These texts take the panel's text colour from SetColors. The button captions are bound to
    // phrases_ only, and so keep the look's button colour in either display mode.
    panelTexts_.push_back(title);
    panelTexts_.push_back(RowLabel(p, "buttonPositionsText", kButtonsRowY, phrases_, "Button Layout"));
    // White is just a starting colour; Show paints the chosen side with the activated colour and
    // the other with the deactivated one.
    buttonPositionLeftButton_ = MenuWidgets::MakeButton(p, "buttonPositionLeftButton", "menu/button.svg", {1, 1, 1, 1},
                                                        {220.f, 88.f}, {120.f, kButtonsRowY}, 34, look.buttonTextColor,
                                                        [&menu] { menu.ClickButtonPositionsButton(-1); });
    phrases_.Add(MenuWidgets::LabelOf(*buttonPositionLeftButton_), "LEFT");
    buttonPositionRightButton_ = MenuWidgets::MakeButton(p, "buttonPositionRightButton", "menu/button.svg", {1, 1, 1, 1},
                                                         {220.f, 88.f}, {350.f, kButtonsRowY}, 34, look.buttonTextColor,
                                                         [&menu] { menu.ClickButtonPositionsButton(1); });
    phrases_.Add(MenuWidgets::LabelOf(*buttonPositionRightButton_), "RIGHT");

    panelTexts_.push_back(RowLabel(p, "darkModeText", kDarkModeY, phrases_, "Dark Mode"));
    // The switch: a track with a knob at its left end (off) or right end (on).
    Button* toggle = MenuWidgets::MakeButton(p, "DarkModeButton", "", {0, 0, 0, 0}, {300.f, 100.f}, {260.f, kDarkModeY}, 0,
                                             {}, [&menu] { menu.ClickDarkModeButton(); });
    // The button itself is fully transparent and has no sprite: this track and its knob are what
    // the player sees of the switch.
    darkModeToggleBackground_ = MenuWidgets::Picture(*toggle, "darkModeToggleBackground", "menu/toggle.svg", {300.f, 100.f}, {});
    darkModeToggle_ = MenuWidgets::Picture(*darkModeToggleBackground_, "darkModeToggle", "menu_knob", {92.f, 92.f},
                                           {kKnobOff, 0.f}, look.knobColor);
    // Anchored to the track's right edge, which is why both knob places are negative. On a track
    // 300 wide, -50 is 100 right of the middle and -250 is 100 left of it. Changing the anchor or
    // the track's width means changing kKnobOn and kKnobOff too.
    darkModeToggle_->anchorMin = darkModeToggle_->anchorMax = {1.f, 0.5f};

    panelTexts_.push_back(RowLabel(p, "languageText", kLanguageY, phrases_, "Language"));
    Button* less = MenuWidgets::MakeButton(p, "LanguageArrowButton/-1", "menu_round", look.arrowColor, {84.f, 84.f},
                                           {60.f, kLanguageY}, 0, {}, [&menu] { menu.ClickLanguageArrowButton(-1); });
    MenuWidgets::Picture(*less, "icon", "icon_arrow_left", {44.f, 44.f}, {-2.f, 3.f});
    Button* more = MenuWidgets::MakeButton(p, "LanguageArrowButton/1", "menu_round", look.arrowColor, {84.f, 84.f},
                                           {420.f, kLanguageY}, 0, {}, [&menu] { menu.ClickLanguageArrowButton(1); });
    MenuWidgets::Picture(*more, "icon", "icon_arrow_right", {44.f, 44.f}, {2.f, 3.f});
    // Has no sprite until Show supplies the flag of the current language.
    flagImage_ = MenuWidgets::Picture(p, "flagImage", "", {120.f, 120.f}, {240.f, kLanguageY + 20.f});
    flagImage_->preserveAspect = true;
    // Not bound to a phrase, unlike the row's label: Show writes the language's own name here, and
    // a refresh of the phrases must not translate it.
    languageText_ = MenuWidgets::Label(p, "languageName", {250.f, 44.f}, {240.f, kLanguageY - 50.f}, 30, {});
    panelTexts_.push_back(languageText_);

    panelTexts_.push_back(RowLabel(p, "soundVolumeText", kSoundY, phrases_, "Sound Effects"));
    soundVolumeSlider_ = VolumeSlider(p, "soundVolumeSlider", kSoundY, Audio::Channel::Effects, look);
    panelTexts_.push_back(RowLabel(p, "musicVolumeText", kMusicY, phrases_, "Music"));
    musicVolumeSlider_ = VolumeSlider(p, "musicVolumeSlider", kMusicY, Audio::Channel::Music, look);

    // The tutorial again (in place of this panel), and the maker's other games.
    Button* tutorial = MenuWidgets::MakeButton(p, "TutorialButton", "menu/button.svg", look.arrowColor, {290.f, 72.f},
                                               {-170.f, kLinksY}, 30, look.buttonTextColor, [&menu] {
                                                   // The exit comes first, so the menu has dealt with
                                                   // this panel before it is asked for the tutorial.
                                                   menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::SettingsPanel));
                                                   menu.ClickTutorialButton();
                                               });
    phrases_.Add(MenuWidgets::LabelOf(*tutorial), "HOW TO PLAY");
    // Mirrors the tutorial button: two buttons 290 wide at -170 and 170 leave a gap of 50 between
    // them.
    Button* games = MenuWidgets::MakeButton(p, "MoreGamesButton", "menu/button.svg", look.arrowColor, {290.f, 72.f},
                                            {170.f, kLinksY}, 30, look.buttonTextColor, [&menu] { menu.ClickMoreGamesButton(); });
    phrases_.Add(MenuWidgets::LabelOf(*games), "MORE GAMES");
    settingsPanel_->SetActive(false);
}

Widget* SettingsPanel::panel() const { return settingsPanel_; }

bool SettingsPanel::shown() const { return settingsPanel_ && settingsPanel_->activeSelf(); }

bool SettingsPanel::Back(MenuUIManager& menu) {
    menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::SettingsPanel));
    return true;
}

// Copies the given state into the widgets and stores none of it, so it has to be called again
// after each change. Before Build it does nothing; afterwards the single check on the panel covers
// the other widgets, as Build makes them all together.
void SettingsPanel::Show(int buttonPositions, bool darkMode, int language, const std::string& flagSprite, Color activated,
                         Color deactivated) {
    if (!settingsPanel_) return;
    buttonPositionLeftButton_->color = buttonPositions == -1 ? activated : deactivated;
    buttonPositionRightButton_->color = buttonPositions == 1 ? activated : deactivated;
    darkModeToggleBackground_->color = darkMode ? activated : deactivated;
    darkModeToggle_->anchoredPosition.x = darkMode ? kKnobOn : kKnobOff;
    flagImage_->sprite = flagSprite;
    const int n = static_cast<int>(sizeof kNativeNames / sizeof kNativeNames[0]);
    // The index follows the order of kNativeNames, so a new language needs its name at the same
    // place there. With 11 names, 0 to 10 are valid; -1 or 11 leaves the name blank instead of
    // reading outside the table.
    languageText_->text = language >= 0 && language < n ? kNativeNames[language] : "";
    if (Audio::instance) {
        // Without audio the sliders stay where they were.
        soundVolumeSlider_->SetValue(static_cast<float>(Audio::instance->SavedVolume(Audio::Channel::Effects)));
        musicVolumeSlider_->SetValue(static_cast<float>(Audio::instance->SavedVolume(Audio::Channel::Music)));
    }
}

void SettingsPanel::SetColors(Color panel, Color text) {
    if (settingsPanel_) settingsPanel_->color = panel;
    for (Text* t : panelTexts_) t->color = text;
}

// Gives 0 before Build, which is neither the on nor the off place.
float SettingsPanel::knobX() const { return darkModeToggle_ ? darkModeToggle_->anchoredPosition.x : 0.f; }
