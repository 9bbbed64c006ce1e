/*
 * Makes one card that carries either a skin picture or a font sample and fills it from the record
 * set on it. Build fixes the type and leaves the card hidden; the matching record has to be in
 * place before Initialize reads it. The rest height kept in startEyeYScale is what both the blink
 * and putting the card away bring the face back to.
 */
#include "menu/UnlockedItem.h"
#include "menu/MenuWidgets.h"
#include "platform/ColorPrefs.h"
#include "platform/Mathf.h"
#include "platform/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void UnlockedItem::Build(Widget& parent, const std::string& name, ItemType type, float size, Vector2 position,
                         const Look& look) {
    itemType = type;
    defaultSkinColor_ = look.defaultSkinColor;
    card_ = MenuWidgets::Picture(parent, name, "menu/day_card.svg", {size, size * 1.1f}, position, look.cardColor);
    if (type == ItemType::Skin) {
        picture_.Build(*card_, "skinPicture", size * 0.86f, {0.f, 4.f}, "cell_circle");
        startEyeYScale = picture_.faceRestHeight();
    } else {
        fontText_ = MenuWidgets::Label(*card_, "fontText", {size * 0.9f, size * 0.5f}, {0.f, 4.f},
                                       static_cast<int>(size * 0.34f), look.textColor);
    }
    card_->SetActive(false);
}

void UnlockedItem::Initialize() {
    if (!card_) return;
    if (itemType == ItemType::Font) {
        fontText_->font = fontItemData.fontValue;
        fontText_->text = "Abc";
        return;
    }
    picture_.SetFace(skinItemData.skinSprite);
    // The colour the player gave the skin in the shop; one never shown there yet has none.
    Color c = ColorPrefs::GetColor(skinItemData.skinName + "Color");
    if (c.a <= 0.f) c = defaultSkinColor_;
    picture_.SetColor(c);
    startEyeYScale = picture_.faceRestHeight();
    picture_.SetFaceHeight(startEyeYScale);
}

void UnlockedItem::Show(bool show) {
    if (card_) card_->SetActive(show);
    // A card put away mid-blink opens its eyes again.
    if (!show && itemType == ItemType::Skin && card_) picture_.SetFaceHeight(startEyeYScale);
}

void UnlockedItem::SetColors(Color card, Color text) {
    if (card_) card_->color = card;
    if (fontText_) fontText_->color = text;
}

bool UnlockedItem::shown() const { return card_ && card_->activeSelf(); }

Sequence UnlockedItem::EyeAnimation(const Time* time) {
    // Close toward no height, then open toward the rest height, each half easing in about 0.12 s.
    for (const float target : {0.f, startEyeYScale}) {
        // Each step lerps from the current height, not from where the half began, so the moves
        // compound. At 60 frames a second t grows by about 0.14 a step: the first, at t = 0,
        // changes nothing, and the eighth, at about 0.99, lands almost on the target.
        float t = 0.f;
        while (t < 1.f) {
            picture_.SetFaceHeight(Mathf::Lerp(picture_.faceHeight(), target, t));
            t += time->deltaTime() * 8.5f;
            co_await NextFrame{};
        }
    }
}
