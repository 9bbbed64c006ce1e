#pragma once
#include "game/FontItemData.h"
#include "menu/ShopCard.h"
#include "game/SkinItemData.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include <cstdint>

class Button;
class Time;

// One card of the skin or font shop (a component on its own object, so its timers and sequences
// have an owner). It keeps its own copy of its catalogue record and draws itself from the saved
// keys alone: owned (<name> = 1), in use ("UsedSkin"/"UsedFont"), the skin's colour
// (<name>"Color") and its ad progress (<name>"VideoAdsCount"). Buying, selecting, recolouring and
// the ad reward change those keys and redraw.
class ItemInShop : public Component {
public:
    enum class ItemType : int32_t { Skin = 0, Font = 1, FreeCoin = 2 };

    explicit ItemInShop(GameObject* owner);

    int32_t currentColorIndex = 0;
    ItemType itemType = ItemType::Skin;
    SkinItemData skinItemData;
    FontItemData fontItemData;
    Color buyDefaultColor{0.2f, 0.78f, 0.35f, 1.f}, buyErrorColor{0.93f, 0.3f, 0.33f, 1.f};
    float startEyeYScale = 0.f;  // the face's height at rest
    // The format of the ad progress: {0} ads watched, {1} ads needed.
    std::string skinVideoAdsTextFormat = "{0}/{1}";
    // The close button of the card's panel, unusable while a purchase error shows.
    Button* panelExitButton = nullptr;

    // Builds the card's widgets under `parent`, named after the record copied in before.
    void BuildCard(Widget& parent, const ShopCard::Look& look);
    ShopCard& card() { return card_; }
    const std::string& itemName() const;

    // Redraws the card from the saved state.
    void Initialize();
    void ClickItemButton();
    void ClickBuyButton();
    void ClickColorArrow(int value);
    // One rewarded ad watched towards this skin.
    void SuccessSkinVideoAds();
    // The card came into view or went out of it: its effects start or stop.
    void OnShown();
    void OnHidden();
    // Moves the card's sparks; called every frame while it is in view.
    void StepEffects(float dt);

    bool IsBuyErrorShown() const;
    bool IsLevelLocked() const;
    // The palette index of the skin's saved colour; a skin without one gets a random palette
    // colour first. 0 when the saved colour is not in the palette.
    int32_t GetCurrentColorIndex();

    // The effect colours of a body colour (premium sparkles glow faintly; special ones fade with green).
    static Color PremiumColor(Color c) { return {c.r, c.g + 0.2f, c.b, 0.025f}; }
    static Color SpecialColor(Color c) {
        const float g = c.g + 0.118f;
        return {c.r, g, c.b, 1.f - (g - 0.4f)};
    }
    // One blink of a face picture: its height goes to 0 and back to `rest`, each half over
    // frames with t += frame time x 8.5 (the frame where t reaches 1 ends the half).
    static Sequence EyeAnimation(SkinPicture* picture, float rest, const Time* time);

private:
    void CheckBuyButton();
    void CheckSkinColor();
    void RefreshEffectColors();
    void RefreshLevelLock(bool owned);
    void BuySkin();
    void BuyFont();
    void GiveSkin();
    Sequence BuyErrorAnimation();
    void CheckPremiumParticle();
    void CheckEyeAnimation();

    ShopCard card_;
    bool shown_ = false;
    SequenceHandle buyError_ = 0;
};
