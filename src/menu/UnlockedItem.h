#pragma once
#include "game/FontItemData.h"
#include "game/SkinItemData.h"
#include "menu/SkinPicture.h"
#include "platform/Color.h"
#include "platform/Sequence.h"
#include "platform/Vector2.h"
#include <string>

class Image;
class Text;
class Time;
class Widget;

// One card of the level-up panel: a skin the new level unlocks, drawn as the cell wears it in its
// saved colour (a moving skin blinks), or a font, shown as a sample in that font.
class UnlockedItem {
public:
    enum class ItemType { Skin = 0, Font = 1 };
    struct Look {
        Color cardColor{0.93f, 0.95f, 1.f, 1.f};
        Color textColor{0.14f, 0.17f, 0.3f, 1.f};
        Color defaultSkinColor{0.13f, 0.59f, 0.95f, 1.f};  // a skin with no saved colour yet
    };
    ItemType itemType = ItemType::Skin;
    SkinItemData skinItemData;
    FontItemData fontItemData;
    float startEyeYScale = 0.f;  // the face's height at rest

    // A hidden card named `name`, `size` across, centred at `position`.
    void Build(Widget& parent, const std::string& name, ItemType type, float size, Vector2 position, const Look& look);
    // Draws the card's record: the skin's face and saved colour, or the font's sample.
    void Initialize();
    void Show(bool show);
    void SetColors(Color card, Color text);
    bool shown() const;
    bool blinks() const { return shown() && itemType == ItemType::Skin && skinItemData.skinType == SkinType::Moving; }
    // One blink: the face closes and opens again, a step a frame.
    Sequence EyeAnimation(const Time* time);
    Widget* card() const { return card_; }
    const SkinPicture& picture() const { return picture_; }

private:
    Image* card_ = nullptr;
    SkinPicture picture_;
    Text* fontText_ = nullptr;
    Color defaultSkinColor_{};
};
