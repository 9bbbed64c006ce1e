/*
 * Names a prize on a card: its amount, its picture and its unit. Build lays out the pictures for
 * both coins and XP and leaves the panel inactive. Show then picks by type what is seen, but does
 * not activate the panel itself. The OK button and Back both go through the menu's ClickExitButton
 * with the same exit type.
 */
#include "menu/EarnCoinPanel.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kAmountW = 460.f;  // room for the amount and its phrase, inside the card
constexpr float kUnitX = 130.f;    // the unit icon, right of the card's middle
}  // namespace

void EarnCoinPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    // The panel holds a veil over whatever it opened from, then its card and the prize.
    earnPanel_ = MenuWidgets::Picture(parent, "earnPanel", "", {820.f, 640.f}, PanelSlide::kHidden, {0.f, 0.f, 0.f, 0.f});
    earnPanel_->raycastTarget = true;
    Widget& p = *earnPanel_;
    Image* veil = MenuWidgets::Picture(p, "earnPanelVeil", "", {6000.f, 6000.f}, {0.f, 0.f}, look.veilColor);
    veil->raycastTarget = true;
    veil->fitsAnyWindow = true;
    // The outer panel is fully transparent and only holds the parts, so this picture is the
    // visible sheet and the one SetColors paints.
    card_ = MenuWidgets::Picture(p, "earnPanelCard", "menu/panel.svg", {820.f, 640.f}, {0.f, 0.f});
    Text* title = MenuWidgets::Label(p, "title", {700.f, 90.f}, {0.f, 222.f}, 58, {});
    phrases_.Add(title, "CONGRATULATIONS!");
    panelTexts_.push_back(title);
    Image* glow = MenuWidgets::Picture(p, "glow", "", {250.f, 250.f}, {0.f, 50.f}, look.glowColor);
    glow->circle = true;
    earnPanelCoinImage_ = MenuWidgets::Picture(p, "earnPanelCoinImage", "icon_coin", {180.f, 180.f}, {0.f, 50.f});
    earnPanelXPImage_ = MenuWidgets::Picture(p, "earnPanelXPImage", "icon_xp", {180.f, 180.f}, {0.f, 50.f});
    // The amount ends just before its unit, so the two read as one ("Earn 1500" and the coin) at
    // every length of number and phrase.
    earnCoinText_ = MenuWidgets::Label(p, "earnCoinText", {kAmountW, 90.f}, {kUnitX - 56.f - kAmountW / 2.f, -120.f}, 66, {});
    // The slots follow the prize type: 0 is coins, 1 is XP. Both icons share one spot, and Show
    // leaves at most one of them active.
    unitIcons_[0] = MenuWidgets::Picture(p, "earnCoinUnit", "icon_coin", {80.f, 80.f}, {kUnitX, -120.f});
    unitIcons_[1] = MenuWidgets::Picture(p, "earnXPUnit", "icon_xp", {80.f, 80.f}, {kUnitX, -120.f});
    for (Image* i : unitIcons_) i->preserveAspect = true;
    panelTexts_.push_back(earnCoinText_);
    Button* ok = MenuWidgets::MakeButton(p, "ExitButton", "menu/button.svg", look.okButtonColor, {340.f, 120.f},
                                         {0.f, -240.f}, 50, look.buttonTextColor, [&menu] {
                                             menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::EarnCoinPanel));
                                         });
    phrases_.Add(MenuWidgets::LabelOf(*ok), "OK");
    earnPanel_->SetActive(false);
}

void EarnCoinPanel::Show(int earnType, int32_t value, const std::string& format) {
    if (!earnPanel_) return;
    // Kept so that RefreshTexts can write the amount again when the language changes.
    value_ = value;
    earnPanelCoinImage_->SetActive(earnType == 0);
    earnPanelXPImage_->SetActive(earnType == 1);
    unitIcons_[0]->SetActive(earnType == 0);
    unitIcons_[1]->SetActive(earnType == 1);
    // A purchase, type 2, has no unit icon, so its text is centred on the card instead of ending
    // beside one.
    const bool unit = earnType <= 1;
    earnCoinText_->alignment = unit ? Text::Align::Right : Text::Align::Center;
    // With a unit the middle is 130 - 56 - 230 = -156, so the right edge is at 74. The icon, 80
    // wide around 130, begins at 90 and leaves a gap of 16.
    earnCoinText_->anchoredPosition.x = unit ? kUnitX - 56.f - kAmountW / 2.f : 0.f;
    earnCoinText_->text = Localization::Format(format, {std::to_string(value)});
}

Widget* EarnCoinPanel::panel() const { return earnPanel_; }

bool EarnCoinPanel::shown() const { return earnPanel_ && earnPanel_->activeSelf(); }

bool EarnCoinPanel::Back(MenuUIManager& menu) {
    menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::EarnCoinPanel));
    return true;
}

void EarnCoinPanel::RefreshTexts(const MenuUIManager& menu) { RefreshTexts(menu.earnCoinTextFormat); }

// The title and the amount follow the display mode; the veil, the glow and the button keep the
// colours of the look.
void EarnCoinPanel::SetColors(Color panel, Color text) {
    if (card_) card_->color = panel;
    for (Text* t : panelTexts_) t->color = text;
}

void EarnCoinPanel::RefreshTexts(const std::string& format) {
    phrases_.Refresh();
    // The amount is built from a format and a number, so `phrases_` does not hold it. Before the
    // first Show it reads 0.
    if (earnCoinText_) earnCoinText_->text = Localization::Format(format, {std::to_string(value_)});
}
