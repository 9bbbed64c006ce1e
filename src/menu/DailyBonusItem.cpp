/*
 * Builds one day card and draws it from its public fields. The owner sets `index` before Build,
 * which names the card by it, and the price and flags before Initialize, which puts them on the
 * widgets. A tap runs ClickCollectButton, which changes flags and widgets and then tells the
 * owner.
 */
#include "menu/DailyBonusItem.h"
#include "menu/MenuWidgets.h"
#include "platform/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The button's handler keeps `this`, so the item must not move while the button can be tapped.
// Sizes are shares of the card: a height of 295 gives the header a font of 35 (35.4 cut down).
void DailyBonusItem::Build(Widget& parent, Vector2 size, Vector2 position, const Look& look,
                           std::function<void()> onCollect) {
    onCollect_ = std::move(onCollect);
    cardColor_ = look.cardColor;
    textColor_ = look.textColor;
    fadedTextColor_ = look.fadedTextColor;
    card_ = MenuWidgets::Picture(parent, "Day" + std::to_string(index), "menu/day_card.svg", size, position, look.cardColor);
    const float w = size.x, h = size.y;
    dayHeaderText_ = MenuWidgets::Label(*card_, "dayHeaderText", {w * 0.9f, h * 0.16f}, {0.f, h * 0.36f},
                                        static_cast<int>(h * 0.12f), look.textColor);
    MenuWidgets::FirmRim(*dayHeaderText_);
    MenuWidgets::Picture(*card_, "coinIcon", "icon_coin", {h * 0.3f, h * 0.3f}, {0.f, h * 0.1f});
    coinText_ = MenuWidgets::Label(*card_, "coinText", {w * 0.9f, h * 0.15f}, {0.f, -h * 0.14f},
                                   static_cast<int>(h * 0.12f), look.textColor);
    MenuWidgets::FirmRim(*coinText_);
    collectButton_ = MenuWidgets::MakeButton(*card_, "CollectButton", "menu/button.svg", look.collectButtonColor,
                                             {w * 0.84f, h * 0.22f}, {0.f, -h * 0.35f}, static_cast<int>(h * 0.09f),
                                             look.buttonTextColor, [this] { ClickCollectButton(); });
    // Button and tick stay hidden until Initialize knows the flags.
    collectButton_->SetActive(false);
    collectedMark_ = MenuWidgets::Picture(*card_, "collectedMark", "menu_check", {h * 0.3f, h * 0.3f}, {0.f, -h * 0.33f});
    collectedMark_->SetActive(false);
}

void DailyBonusItem::Initialize(const std::string& dayFormat) {
    if (!card_) return;
    dayHeaderText_->text = Localization::Format(dayFormat, {std::to_string(index)});
    coinText_->text = std::to_string(price);
    if (Text* label = MenuWidgets::LabelOf(*collectButton_)) label->text = Localization::Get("COLLECT");
    collectButton_->SetActive(active);
    // The button and the tick share the foot of the card, so an active day never shows the tick.
    collectedMark_->SetActive(collected && !active);
    card_->color = cardColor_;
    // Set after the whole colour is restored, so the alpha in the look has no effect here.
    card_->color.a = active ? 1.f : 0.3f;
    ColorTexts();
}

void DailyBonusItem::SetFadedTextColor(Color c) {
    fadedTextColor_ = c;
    if (card_) ColorTexts();
}

void DailyBonusItem::ColorTexts() {
    // White with a firm rim on the bright card; on the faded ones the panel's own dark or light.
    for (Text* t : {dayHeaderText_, coinText_}) {
        t->color = active ? textColor_ : fadedTextColor_;
        t->outlineWidth = active ? 3.f : 0.f;
    }
}

bool DailyBonusItem::ClickCollectButton() {
    // Once per opening: the card stops being the active one as soon as it has paid.
    if (!active || !onCollect_) return false;
    // The flags change before the callback runs, so a click made from inside it returns false and
    // cannot pay twice.
    active = false;
    collected = true;
    collectButton_->SetActive(false);
    collectedMark_->SetActive(true);
    onCollect_();
    return true;
}

Widget* DailyBonusItem::card() const { return card_; }
