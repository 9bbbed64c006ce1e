/*
 * Builds a pause button on the HUD layer and a question card with two answers on the panel layer.
 * Clicks make no decision here: both the pause button and the answers call the manager, which can
 * reach the card through panel(). The card starts inactive, and Hide() returns it to that same
 * state.
 */
#include "hud/HudText.h"
#include "hud/ExitPanel.h"
#include "hud/InGameUIManager.h"
#include "hud/PanelSlider.h"
#include "platform/Localization.h"
#include "platform/ui/Button.h"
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

    exitPanel_ = panelLayer.AddChild<Image>("exitPanel");
    exitPanel_->sizeDelta = {760.f, 380.f};
    exitPanel_->color = look.cardColor;
    auto* question = exitPanel_->AddChild<Text>("exitPanelText");
    question->anchorMin = question->anchorMax = {0.5f, 1.f};
    question->pivot = {0.5f, 1.f};
    question->anchoredPosition = {0.f, -50.f};
    question->sizeDelta = {680.f, 140.f};
    question->fontSize = 52;
    question->color = look.textColor;
    question->outlineColor = {0.f, 0.f, 0.f, 0.35f};
    question->outlineWidth = 2.f;
    labels_.push_back({question, "Leave the match?"});
    // The buttons are 300 wide and centred at -170 and 170, so they span -320 to -20 and 20 to
    // 320, with a gap of 40 between them.
    struct Answer { bool yes; const char* phrase; Color color; float x; } answers[] = {
        {false, "No", look.noColor, -170.f}, {true, "Yes", look.yesColor, 170.f}};
    for (const Answer& a : answers) {
        // The name ends in 1 for yes and 0 for no, which keeps the two apart by name.
        auto* b = exitPanel_->AddChild<Button>(std::string("ExitPanelAnswerButton/") + (a.yes ? "1" : "0"));
        b->anchorMin = b->anchorMax = {0.5f, 0.f};
        b->pivot = {0.5f, 0.f};
        b->anchoredPosition = {a.x, 50.f};
        b->sizeDelta = {300.f, 100.f};
        b->color = a.color;
        Text* t = HudText::Filling(*b, "Text", 46, {1, 1, 1, 1}, 10.f);
        t->bestFit = true;
        labels_.push_back({t, a.phrase});
        // Copied by value because the answers array is gone once Build() returns, long before a
        // click; the manager is held by reference and must outlive the buttons.
        const bool yes = a.yes;
        b->onClick = [&ui, yes] { ui.ClickExitPanelAnswer(yes); };
    }
    Relabel();
    PanelSlider::Park(*exitPanel_);
    exitPanel_->SetActive(false);
}

Widget& ExitPanel::panel() const { return *exitPanel_; }
bool ExitPanel::shown() const { return exitPanel_ && exitPanel_->activeSelf(); }

void ExitPanel::Hide() {
    // Parks and deactivates at once, with no slide out, as at the end of Build().
    PanelSlider::Park(*exitPanel_);
    exitPanel_->SetActive(false);
}

void ExitPanel::SetPauseColor(Color c) {
    if (pauseButton_) pauseButton_->color = c;
}

void ExitPanel::Relabel() {
    // The stored phrase stays untranslated, so this can be repeated whenever the language changes.
    for (auto& [text, phrase] : labels_) text->text = Localization::Get(phrase);
}
