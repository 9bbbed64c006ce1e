/*
 * Builds the pause button on the HUD layer and the leave-the-match card on the panel layer, and
 * keeps the card's colours and texts current. The widgets decide nothing: the button, both answers
 * and the back key call the InGameUIManager, which slides the card and acts on the answer. Build
 * must come before panel() and Hide, which use the card unchecked.
 */
#include "hud/ExitPanel.h"
#include "hud/InGameUIManager.h"
#include "hud/PanelSlider.h"
#include "menu/MenuWidgets.h"
#include "platform/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void ExitPanel::Build(InGameUIManager& ui, Widget& hudLayer, Widget& panelLayer, const Look& look) {
    pauseButton_ = hudLayer.AddChild<Button>("pauseButton");
    pauseButton_->anchorMin = pauseButton_->anchorMax = {0.f, 1.f};
    pauseButton_->pivot = {0.f, 1.f};
    pauseButton_->anchoredPosition = {32.f, -120.f};
    pauseButton_->sizeDelta = {look.pauseButtonSize, look.pauseButtonSize};
    pauseButton_->sprite = "button_bg";
    auto* icon = pauseButton_->AddChild<Image>("pauseButtonImage");
    icon->sizeDelta = {look.pauseButtonSize * 0.5f, look.pauseButtonSize * 0.5f};
    icon->sprite = "icon_pause";
    icon->raycastTarget = false;
    pauseButton_->onClick = [&ui] { ui.ClickPauseButton(); };

    // Kept for SetDark, which picks between the light and dark colours long after Build has
    // returned.
    look_ = look;
    exitPanel_ = MenuWidgets::Picture(panelLayer, "exitPanel", "menu/panel.svg", {820.f, 420.f}, {0.f, 0.f}, look.lightCardColor);
    exitPanel_->raycastTarget = true;
    Image* ribbon = MenuWidgets::Picture(*exitPanel_, "ribbon", "menu/ribbon.svg", {640.f, 126.f}, {0.f, 0.f}, look.ribbonColor);
    ribbon->anchorMin = ribbon->anchorMax = {0.5f, 1.f};
    ribbon->anchoredPosition = {0.f, 8.f};
    Text* title = MenuWidgets::Label(*ribbon, "exitPanelTitle", {480.f, 76.f}, {0.f, 9.f}, 54, look.buttonTextColor);
    title->outlineColor = {0.f, 0.f, 0.f, 0.35f};
    title->outlineWidth = 3.f;
    labels_.push_back({title, "Pause"});
    // Held as a member as well as in labels_, because SetDark recolours it while the title keeps
    // its colour.
    question_ = MenuWidgets::Label(*exitPanel_, "exitPanelText", {700.f, 110.f}, {0.f, 40.f}, 52, look.lightTextColor);
    labels_.push_back({question_, "Leave the match?"});
    // Two answers of one size in the menu's button style; "No" first, where the eye lands.
    struct Answer { bool yes; const char* phrase; Color color; float x; } answers[] = {
        {false, "No", look.noColor, -175.f}, {true, "Yes", look.yesColor, 175.f}};
    for (const Answer& a : answers) {
        // Copied out of the loop's element so that the click handler owns its value; the answers
        // array is gone once Build returns. The centres lie 350 units apart and the buttons are
        // 310 wide, which leaves 40 between them.
        const bool yes = a.yes;
        Button* b = MenuWidgets::MakeButton(*exitPanel_, std::string("ExitPanelAnswerButton/") + (a.yes ? "1" : "0"),
                                            "menu/button.svg", a.color, {310.f, 112.f}, {a.x, -120.f}, 48,
                                            look.buttonTextColor, [&ui, yes] { ui.ClickExitPanelAnswer(yes); });
        // The buttons' firm rim: the white label reads on red and blue alike.
        labels_.push_back({MenuWidgets::LabelOf(*b), a.phrase});
    }
    Relabel();
    PanelSlider::Park(*exitPanel_);
    exitPanel_->SetActive(false);
}

Widget& ExitPanel::panel() const { return *exitPanel_; }
bool ExitPanel::shown() const { return exitPanel_ && exitPanel_->activeSelf(); }

// Goes through the same call as a click on "No", so the card slides out the same way, and reports
// the key as used.
bool ExitPanel::Back(InGameUIManager& ui) {
    ui.ClickExitPanelAnswer(false);
    return true;
}

// Takes the card away at once, with no slide. A slide still running has to be stopped first by the
// caller, as the manager does when the match ends.
void ExitPanel::Hide() {
    PanelSlider::Park(*exitPanel_);
    exitPanel_->SetActive(false);
}

void ExitPanel::SetPauseColor(Color c) {
    if (pauseButton_) pauseButton_->color = c;
}

void ExitPanel::Relabel() {
    for (auto& [text, phrase] : labels_) text->text = Localization::Get(phrase);
}

// Does nothing before Build. The ribbon, title and answers keep one colour in both modes.
void ExitPanel::SetDark(bool dark) {
    if (!exitPanel_) return;
    exitPanel_->color = dark ? look_.darkCardColor : look_.lightCardColor;
    question_->color = dark ? look_.darkTextColor : look_.lightTextColor;
}
