/*
 * Builds the break's two pieces, a countdown ring on the HUD layer and a card with a continue
 * button on the panel layer, and drives the ring. Build must run before the ring is shown or
 * hidden, because those calls use its widgets unchecked. Both pieces start inactive; the ring is
 * switched here, while the card is opened and closed from outside through panel(). Texts are kept
 * beside their English phrases so that a language change can rewrite them in place.
 */
#include "hud/HudText.h"
#include "game/MatchListener.h"
#include "hud/BreakPanel.h"
#include "hud/InGameUIManager.h"
#include "hud/PanelSlider.h"
#include "platform/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void BreakPanel::Build(InGameUIManager& ui, Widget& hudLayer, Widget& panelLayer, const Look& look) {
    breakTimeNotification_ = hudLayer.AddChild<Image>("breakTimeNotification");
    breakTimeNotification_->sizeDelta = {180.f, 180.f};
    breakTimeNotification_->anchoredPosition = {0.f, 200.f};
    breakTimeNotification_->circle = true;
    breakTimeNotification_->raycastTarget = false;
    breakTimeNotificationFillImage_ = breakTimeNotification_->AddChild<Image>("breakTimeNotificationFillImage");
    breakTimeNotificationFillImage_->anchorMin = {0.f, 0.f};
    breakTimeNotificationFillImage_->anchorMax = {1.f, 1.f};
    breakTimeNotificationFillImage_->sizeDelta = {-24.f, -24.f};
    breakTimeNotificationFillImage_->sprite = "button_bg";
    breakTimeNotificationFillImage_->fillMethod = Image::FillMethod::Radial360;
    breakTimeNotificationFillImage_->color = look.ringColor;
    breakTimeNotificationFillImage_->raycastTarget = false;
    // The digit starts out empty and is written by ShowNotification alone, so it takes no entry in
    // labels_.
    breakTimeNotificationValueText_ =
        HudText::Filling(*breakTimeNotification_, "breakTimeNotificationValueText", 96, look.textColor, 0.f, 3.f);
    breakTimeNotification_->SetActive(false);

    breakTimePanel_ = panelLayer.AddChild<Image>("breakTimePanel");
    breakTimePanel_->sizeDelta = {800.f, 420.f};
    breakTimePanel_->color = look.cardColor;
    auto* title = breakTimePanel_->AddChild<Text>("breakTimePanelText");
    title->anchorMin = title->anchorMax = {0.5f, 1.f};
    title->pivot = {0.5f, 1.f};
    title->anchoredPosition = {0.f, -50.f};
    title->sizeDelta = {720.f, 160.f};
    title->fontSize = 56;
    title->color = look.textColor;
    title->outlineColor = {0.f, 0.f, 0.f, 0.35f};
    title->outlineWidth = 2.f;
    // The pair keeps the phrase to look up, not the translated word; Relabel needs it again at
    // each language change.
    labels_.push_back({title, "Break Time"});
    auto* go = breakTimePanel_->AddChild<Button>("BreakTimeContinueButton");
    go->anchorMin = go->anchorMax = {0.5f, 0.f};
    go->pivot = {0.5f, 0.f};
    go->anchoredPosition = {0.f, 50.f};
    go->sizeDelta = {420.f, 110.f};
    go->color = look.continueColor;
    Text* t = HudText::Filling(*go, "Text", 48, {1, 1, 1, 1}, 10.f);
    t->bestFit = true;
    labels_.push_back({t, "Continue"});
    // The handler holds the manager by reference, so the manager must outlive this button.
    go->onClick = [&ui] { ui.ClickBreakTimeContinueButton(); };
    Relabel();
    PanelSlider::Park(*breakTimePanel_);
    breakTimePanel_->SetActive(false);
}

// Made to be called repeatedly as the time runs down: 4.2 seconds fill the ring to 0.84 and show
// "4", since the cast drops the fraction.
void BreakPanel::ShowNotification(float seconds) {
    if (!breakTimeNotification_->activeSelf()) breakTimeNotification_->SetActive(true);
    breakTimeNotificationFillImage_->fillAmount = seconds / 5.f;
    std::string digit = std::to_string(static_cast<int>(seconds));
    // The listener hears of a second once, when the digit changes. The flag covers a countdown
    // hidden at "4" and begun again at "4", where the text alone would show no change. The
    // comparison has to come before the new digit is stored.
    if (digit != breakTimeNotificationValueText_->text || !wasCounting_)
        MatchListener::Get().OnCountdown(MatchListener::Countdown::Break, static_cast<int32_t>(seconds));
    wasCounting_ = true;
    breakTimeNotificationValueText_->text = std::move(digit);
}

void BreakPanel::HideNotification() {
    breakTimeNotification_->SetActive(false);
    wasCounting_ = false;
}
// The null test lets this be asked before Build; panel() and digit() have no such test.
bool BreakPanel::notificationShown() const { return breakTimeNotification_ && breakTimeNotification_->activeSelf(); }
Widget& BreakPanel::panel() const { return *breakTimePanel_; }
bool BreakPanel::panelShown() const { return breakTimePanel_ && breakTimePanel_->activeSelf(); }
const std::string& BreakPanel::digit() const { return breakTimeNotificationValueText_->text; }

void BreakPanel::SetColor(Color panel) {
    if (breakTimeNotification_) breakTimeNotification_->color = panel;
}

void BreakPanel::Relabel() {
    for (auto& [text, phrase] : labels_) text->text = Localization::Get(phrase);
}
