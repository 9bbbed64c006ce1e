/*
 * Builds the widgets of a shop card and places cards on a page; what a card shows at a given
 * moment is set by its user through the public pointers. BuildSkin and BuildFont both start with
 * BuildFrame, since the other builders hang their parts on the button it creates. The two kinds
 * fill different members, and those of the other kind stay null. After that, the tint and the
 * alpha are kept apart, so that either can change without losing the other.
 */
#include "menu/ShopCard.h"
#include "menu/MenuWidgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include <algorithm>

// Must run before the other builders, which use backgroundButton without a check.
void ShopCard::BuildFrame(Widget& parent, const std::string& name, const Look& look, const Actions& actions) {
    // Kept for SetAlpha, which rebuilds the card's colour from it. The look's alpha is not copied
    // to alpha_, which stays 1 until SetAlpha is called.
    tint_ = look.cardColor;
    backgroundButton = MenuWidgets::MakeButton(parent, name, "menu/card.svg", look.cardColor, {kWidth, kHeight}, {}, 0, {},
                                               actions.item);
    Widget& card = *backgroundButton;
    // A faded card (one not in use) still shows where it is pressed: its outline stays solid.
    rim_ = MenuWidgets::Picture(card, "cardRim", "menu/card_rim.svg", {kWidth, kHeight}, {}, look.cardColor);
    Image* badge = MenuWidgets::Picture(card, "numberBadge", "", {64.f, 64.f}, {-104.f, 150.f}, look.numberColor);
    badge->circle = true;
    numberText = MenuWidgets::Label(*badge, "numberText", {54.f, 44.f}, {0.f, 1.f}, 32, look.textColor);
    lockImage = MenuWidgets::Picture(card, "lockImage", "icon_lock", {66.f, 66.f}, {104.f, 150.f});
}

void ShopCard::BuildBuyButton(const Look& look, const Actions& actions, bool video) {
    Widget& card = *backgroundButton;
    buyButton = MenuWidgets::MakeButton(card, "BuyButton", "menu/button.svg", {1, 1, 1, 1}, {250.f, 92.f}, {0.f, -150.f}, 0,
                                        {}, actions.buy);
    buyCoinPanel = buyButton->AddChild<Widget>("buyCoinPanel");
    MenuWidgets::Place(*buyCoinPanel, {0.5f, 0.5f}, {250.f, 92.f}, {0.f, 4.f});
    MenuWidgets::Picture(*buyCoinPanel, "coinIcon", "icon_coin", {54.f, 54.f}, {-78.f, 0.f});
    coinText = MenuWidgets::Label(*buyCoinPanel, "coinText", {140.f, 60.f}, {24.f, 0.f}, 42, look.textColor);
    MenuWidgets::FirmRim(*coinText);
    // Font cards stop here, so their video panel, count and slider stay null and must be checked
    // before use.
    if (!video) return;
    buyVideoAdsPanel = buyButton->AddChild<Widget>("buyVideoAdsPanel");
    MenuWidgets::Place(*buyVideoAdsPanel, {0.5f, 0.5f}, {250.f, 92.f}, {0.f, 4.f});
    MenuWidgets::Picture(*buyVideoAdsPanel, "videoIcon", "icon_video", {58.f, 58.f}, {-82.f, 0.f});
    videoAdsCountText = MenuWidgets::Label(*buyVideoAdsPanel, "videoAdsCountText", {140.f, 40.f}, {28.f, 14.f}, 34,
                                           look.textColor);
    MenuWidgets::FirmRim(*videoAdsCountText);
    buyVideoAdsSlider = buyVideoAdsPanel->AddChild<Slider>("buyVideoAdsSlider");
    MenuWidgets::Place(*buyVideoAdsSlider, {0.5f, 0.5f}, {136.f, 16.f}, {28.f, -20.f});
    buyVideoAdsSlider->sprite = "menu/bar.svg";
    buyVideoAdsSlider->color = look.progressBackColor;
    buyVideoAdsSlider->fillRect()->sprite = "menu/bar.svg";
    buyVideoAdsSlider->fillRect()->color = look.progressFillColor;
    // The bar only shows progress; it must not catch the taps meant for the buy button beneath it.
    buyVideoAdsSlider->raycastTarget = false;
}

// Takes the same spot as the buy button, (0, -150), as do the colour panel and the social button
// on a skin card. Nothing here hides any of them, so the code that redraws the card has to choose
// which one is active.
void ShopCard::BuildLevelLock(const Look& look) {
    Image* panel = MenuWidgets::Picture(*backgroundButton, "levelLockPanel", "menu/pill.svg", {250.f, 84.f}, {0.f, -150.f},
                                        look.levelLockColor);
    levelLockPanel = panel;
    MenuWidgets::Picture(*panel, "lockIcon", "icon_lock", {52.f, 52.f}, {-84.f, 2.f});
    levelLockText = MenuWidgets::Label(*panel, "levelLockText", {160.f, 50.f}, {22.f, 0.f}, 36, look.textColor);
}

void ShopCard::BuildSkin(Widget& parent, const std::string& name, const Look& look, const Actions& actions) {
    BuildFrame(parent, name, look, actions);
    Widget& card = *backgroundButton;
    picture.Build(card, "skinPicture", 236.f, {0.f, 46.f}, look.bodySprite);
    // Valid only after picture.Build, which sets the scale. At size 236 a unit is 236 / 12, about
    // 19.67, so the body's centre is about 9.8 below the picture's and its radius is about 78.7.
    const Vector2 centre = picture.bodyCentre();
    // The premium effect is a child of the card, so the picture's own offset of 46 is added; the
    // special one is a child of the picture and uses the centre as it is. Moving the picture means
    // changing this 46 as well.
    const Vector2 at{centre.x, centre.y + 46.f};
    premiumParticle.Build(card, "premiumParticle", SkinSparkle::Kind::Premium, at, picture.bodyRadius());
    specialParticle.Build(*picture.root(), "specialParticle", SkinSparkle::Kind::Special, centre, picture.bodyRadius());

    colorPanel = card.AddChild<Widget>("colorPanel");
    MenuWidgets::Place(*colorPanel, {0.5f, 0.5f}, {270.f, 90.f}, {0.f, -150.f});
    for (int dir : {-1, 1}) {
        Button* arrow = MenuWidgets::MakeButton(*colorPanel, "ColorArrowButton/" + std::to_string(dir), "menu_round",
                                                look.arrowColor, {78.f, 78.f}, {dir * 88.f, 0.f}, 0, {},
                                                [f = actions.colorArrow, dir] { f(dir); });
        MenuWidgets::Picture(*arrow, "icon", dir < 0 ? "icon_arrow_left" : "icon_arrow_right", {40.f, 40.f},
                             {dir * 2.f, 3.f}, {1.f, 1.f, 1.f, 1.f});
    }
    Image* ring = MenuWidgets::Picture(*colorPanel, "colorRing", "", {74.f, 74.f}, {0.f, 0.f}, {1, 1, 1, 1});
    ring->circle = true;
    colorPreview = MenuWidgets::Picture(*ring, "colorPreview", "", {58.f, 58.f}, {0.f, 0.f});
    colorPreview->circle = true;

    BuildBuyButton(look, actions, true);
    // Runs the same buy action as the ordinary button; telling the two kinds of purchase apart is
    // up to that action.
    customBuyButton = MenuWidgets::MakeButton(card, "CustomBuyButton", "menu/button.svg", look.socialButtonColor,
                                              {250.f, 92.f}, {0.f, -150.f}, 0, {}, actions.buy);
    customBuyIcon = MenuWidgets::Picture(*customBuyButton, "socialIcon", "", {62.f, 62.f}, {-76.f, 4.f});
    customBuyText = MenuWidgets::Label(*customBuyButton, "customBuyText", {140.f, 56.f}, {26.f, 4.f}, 40,
                                       {0.16f, 0.2f, 0.35f, 1.f});
    BuildLevelLock(look);
}

// Leaves the picture, the effects, the colour panel and the social button unbuilt.
void ShopCard::BuildFont(Widget& parent, const std::string& name, const Look& look, const Actions& actions) {
    BuildFrame(parent, name, look, actions);
    Widget& card = *backgroundButton;
    plate_ = MenuWidgets::Picture(card, "fontPlate", "menu/pill.svg", {262.f, 150.f}, {0.f, 40.f}, {1.f, 1.f, 1.f, 0.18f});
    fontText = MenuWidgets::Label(*plate_, "fontText", {240.f, 110.f}, {0.f, 0.f}, 64, look.textColor);
    fontText->text = look.fontSample;
    BuildBuyButton(look, actions, false);
    BuildLevelLock(look);
}

// Fades the card but not its rim, and remembers the alpha so that SetTint can apply it again.
void ShopCard::SetAlpha(float a) {
    alpha_ = a;
    if (backgroundButton) backgroundButton->color = {tint_.r, tint_.g, tint_.b, a};
    if (rim_) rim_->color = {tint_.r, tint_.g, tint_.b, 1.f};
}

// Takes only the red, green and blue of the colour; its alpha is ignored in favour of the card's
// current one.
void ShopCard::SetTint(Color rgb) {
    tint_ = rgb;
    SetAlpha(alpha_);
}

// Affects font cards alone, as a skin card has neither the sample nor the plate.
void ShopCard::SetTextColor(Color c) {
    if (fontText) fontText->color = c;
    // The sample's plate sets it off: a sheen under a dark sample, a shade under a light one.
    if (plate_) plate_->color = c.RelativeLuminance() > 0.5f ? Color{0.f, 0.f, 0.f, 0.18f} : Color{1.f, 1.f, 1.f, 0.18f};
}

void ShopCard::PlaceOnPage(Widget& card, int slot, int perPage) {
    // Between 1 and 4 columns; a perPage of 0 or less counts as 1, which also keeps the divisions
    // below from dividing by zero.
    const int columns = std::min(std::max(perPage, 1), 4);
    // Rounds up: 8 cards make (8 + 3) / 4 = 2 rows, and 5 also make 2.
    const int rows = (std::max(perPage, 1) + columns - 1) / columns;
    // Two rows give 620 / 840, about 0.74; the cap at 1 means cards are never enlarged.
    const float scale = rows == 1 ? 1.f : std::min(1.f, 620.f / (static_cast<float>(rows) * kHeight));
    const int row = slot / columns, column = slot % columns;
    // Counts the places the page has in this row, not the cards present: with 6 a page the second
    // row has 2 and is centred on those, while a part-filled last page keeps its cards in their
    // usual places.
    const int inRow = std::min(columns, std::max(perPage, 1) - row * columns);
    // The gaps shrink with the cards, because localScale changes a card's size but not its
    // position in the parent.
    const float gapX = (kWidth + 40.f) * scale, gapY = (kHeight + 30.f) * scale;
    card.localScale = {scale, scale};
    // Measured from the middle of the grid, with row 0 on top. For slot 5 of 8, row 1 and column 1
    // give x = (1 - 1.5) * 251, about -125, and y = (0.5 - 1) * 332, about -166.
    card.anchoredPosition = {(static_cast<float>(column) - static_cast<float>(inRow - 1) / 2.f) * gapX,
                             (static_cast<float>(rows - 1) / 2.f - static_cast<float>(row)) * gapY};
}
