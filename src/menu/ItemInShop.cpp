/*
 * Runs one shop card: it draws the card from the saved keys, answers its taps, carries out
 * purchases and drives its effects. BuildCard comes first, since Initialize draws into the widgets
 * it makes. A tap or a reward writes the saved keys before it asks for a redraw, because the
 * redraw reads its state back from them. A failed purchase starts a timed error look, which blocks
 * further purchases on this card and outlasts redraws. OnShown and OnHidden bracket the time in
 * view and start and stop the repeating effects.
 */
#include "menu/ItemInShop.h"
#include "match/GameManager.h"
#include "match/Wallet.h"
#include "menu/MenuUIManager.h"
#include "platform/AddressOpener.h"
#include "platform/ColorPrefs.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Mathf.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include <algorithm>

namespace {
// These words become part of a saved key in ReportKind as well as the reported value, so changing
// one would make that kind count as not yet reported.
const char* KindWord(SkinType t) {
    switch (t) {
        case SkinType::Moving: return "Moving";
        case SkinType::Premium: return "Premium";
        case SkinType::Glasses: return "Glasses";
        case SkinType::Special: return "Special";
        default: return "Classic";
    }
}

// The empty static list gives callers a valid reference when there is no game manager; they test
// for empty before they index.
const std::vector<Color>& Palette() {
    static const std::vector<Color> none;
    return GameManager::instance ? GameManager::instance->inGameObjectColors : none;
}

// Accepts null, so the drawing code can name a widget without first asking whether this card has
// it.
void Show(Widget* w, bool show) {
    if (w) w->SetActive(show);
}

// Card opacity: the first for the item in use, the second for every other one, owned or not.
constexpr float kUsedAlpha = 0.8f, kOtherAlpha = 0.3f;
constexpr float kBuyErrorSeconds = 1.25f;
}  // namespace

// The repeating timers find these methods by text, so the names must match those used in OnShown
// and OnHidden.
ItemInShop::ItemInShop(GameObject* owner) : Component(owner) {
    RegisterMethod("CheckPremiumParticle", [this] { CheckPremiumParticle(); });
    RegisterMethod("CheckEyeAnimation", [this] { CheckEyeAnimation(); });
}

// This name is also the key that marks the item as owned. Every type but Font takes the skin's
// name.
const std::string& ItemInShop::itemName() const {
    return itemType == ItemType::Font ? fontItemData.fontName : skinItemData.skinName;
}

// The actions hold `this`, so the card's buttons must not be pressed after this component is gone.
// The record has to be filled in before the call, because names, font and face are taken from it
// here.
void ItemInShop::BuildCard(Widget& parent, const ShopCard::Look& look) {
    const ShopCard::Actions actions{[this] { ClickItemButton(); }, [this] { ClickBuyButton(); },
                                    [this](int v) { ClickColorArrow(v); }};
    if (itemType == ItemType::Font) {
        card_.BuildFont(parent, fontItemData.fontName, look, actions);
        card_.fontText->font = fontItemData.fontValue;
    } else {
        card_.BuildSkin(parent, skinItemData.skinName, look, actions);
        card_.picture.SetFace(skinItemData.skinSprite);
        // Read once the face is set; each blink starts from this height and aims to return to it.
        startEyeYScale = card_.picture.faceRestHeight();
    }
}

// ---------------------------------------------------------------- drawing

void ItemInShop::Initialize() {
    if (!card_.backgroundButton || itemType == ItemType::FreeCoin) return;
    const bool owned = PlayerPrefs::GetInt(itemName()) == 1;
    // Made usable on every redraw; RefreshLevelLock below turns it off again if the level is still
    // too low.
    card_.backgroundButton->interactable = true;
    if (itemType == ItemType::Font) {
        const bool used = PlayerPrefs::GetString("UsedFont") == fontItemData.fontName;
        Show(card_.lockImage, !owned);
        Show(card_.buyButton, !owned);
        card_.SetAlpha(owned && used ? kUsedAlpha : kOtherAlpha);
        if (!owned) {
            card_.coinText->text = std::to_string(fontItemData.fontPrice);
            card_.buyButton->color = buyDefaultColor;
            card_.buyButton->interactable = true;
        }
        // The stored index counts from 0 and the card from 1, so index 0 is shown as 1.
        card_.numberText->text = std::to_string(fontItemData.fontShowingIndex + 1);
    } else {
        const bool used = PlayerPrefs::GetString("UsedSkin") == skinItemData.skinName;
        // The order matters: the index is read first, CheckSkinColor paints the picture with it,
        // and RefreshEffectColors further down takes its colours from the picture.
        currentColorIndex = GetCurrentColorIndex();
        CheckSkinColor();
        if (owned) {
            Show(card_.lockImage, false);
            Show(card_.buyButton, false);
            Show(card_.customBuyButton, false);
            Show(card_.colorPanel, used);
            card_.SetAlpha(used ? kUsedAlpha : kOtherAlpha);
        } else {
            Show(card_.lockImage, true);
            Show(card_.colorPanel, false);
            CheckBuyButton();
            card_.SetAlpha(kOtherAlpha);
        }
        RefreshEffectColors();
        card_.numberText->text = std::to_string(skinItemData.skinShowingIndex + 1);
    }
    // Has to follow the drawing above, since it overrides the lock, the buy button and the
    // background button.
    RefreshLevelLock(owned);
    // A redraw during the purchase error keeps the error's look until it ends.
    if (IsBuyErrorShown() && card_.buyButton) {
        // Only the look is put back here; the running BuyErrorAnimation still decides when it
        // ends.
        card_.buyButton->color = buyErrorColor;
        card_.buyButton->interactable = false;
        Show(card_.buyVideoAdsSlider, false);
    }
}

bool ItemInShop::IsLevelLocked() const {
    GameManager* gm = GameManager::instance;
    const int32_t required = itemType == ItemType::Font ? fontItemData.requiredLevel : skinItemData.requiredLevel;
    // The player's level is compared one higher than stored: with 5 required, a stored 3 gives 4
    // and is locked, a stored 4 gives 5 and is open. Without a game manager nothing is locked.
    return gm && gm->GetPlayerLevel() + 1 < required;
}

void ItemInShop::RefreshLevelLock(bool owned) {
    // Drawn last, over whatever the card's state drew. An owned item is never locked.
    if (IsLevelLocked() && !owned) {
        Show(card_.levelLockPanel, true);
        const std::string format = MenuUIManager::instance ? MenuUIManager::instance->levelTextFormat : "LEVEL {0}";
        const int32_t required = itemType == ItemType::Font ? fontItemData.requiredLevel : skinItemData.requiredLevel;
        card_.levelLockText->text = Localization::Format(format, {std::to_string(required)});
        Show(card_.buyButton, false);
        Show(card_.lockImage, false);
        card_.backgroundButton->interactable = false;
        return;
    }
    Show(card_.levelLockPanel, false);
    // An owned item needs no more: Initialize has already hidden its lock and buy buttons.
    if (owned) return;
    Show(card_.lockImage, true);
    // A social skin is one bought with neither coins nor ads; it uses the custom button in place
    // of the normal one. Fonts are never social.
    const bool social = itemType == ItemType::Skin && skinItemData.purchaseType != PurchaseType::Coin &&
                        skinItemData.purchaseType != PurchaseType::VideoAds;
    Show(card_.buyButton, !social);
    Show(card_.customBuyButton, social);
}

// Hides all the purchase widgets, then shows those of the skin's purchase type, so nothing is left
// over from an earlier state. SuccessSkinVideoAds also calls it alone to redraw the progress.
void ItemInShop::CheckBuyButton() {
    for (Widget* w : {static_cast<Widget*>(card_.buyButton), card_.buyCoinPanel, card_.buyVideoAdsPanel,
                      static_cast<Widget*>(card_.customBuyButton)})
        Show(w, false);
    const int32_t price = skinItemData.skinPrice;
    switch (skinItemData.purchaseType) {
        case PurchaseType::Coin:
        case PurchaseType::VideoAds: {
            Show(card_.buyButton, true);
            card_.buyButton->color = buyDefaultColor;
            card_.buyButton->interactable = true;
            if (skinItemData.purchaseType == PurchaseType::Coin) {
                Show(card_.buyCoinPanel, true);
                card_.coinText->text = std::to_string(price);
                break;
            }
            Show(card_.buyVideoAdsPanel, true);
            // For ad skins the price is a number of ads. With a price of 3 and one ad watched, the
            // text reads 1/3 in the default format and the slider stands at 1 of 3.
            const int32_t n = PlayerPrefs::GetInt(skinItemData.skinName + "VideoAdsCount");
            card_.videoAdsCountText->text =
                Localization::Format(skinVideoAdsTextFormat, {std::to_string(n), std::to_string(price)});
            Show(card_.buyVideoAdsSlider, true);
            card_.buyVideoAdsSlider->SetMinValue(0.f);
            // At least 1, so a price of 0 still gives the slider a range.
            card_.buyVideoAdsSlider->SetMaxValue(static_cast<float>(std::max(price, 1)));
            card_.buyVideoAdsSlider->SetValue(static_cast<float>(n));
            break;
        }
        case PurchaseType::Facebook:
        case PurchaseType::Instagram:
        case PurchaseType::Youtube: {
            Show(card_.customBuyButton, true);
            const PurchaseType p = skinItemData.purchaseType;
            card_.customBuyIcon->sprite = p == PurchaseType::Facebook    ? "icon_facebook"
                                          : p == PurchaseType::Instagram ? "icon_instagram"
                                                                         : "icon_youtube";
            card_.customBuyText->text = Localization::Get("FREE");
            break;
        }
    }
}

// ---------------------------------------------------------------- colour

int32_t ItemInShop::GetCurrentColorIndex() {
    const std::vector<Color>& palette = Palette();
    if (palette.empty()) return 0;
    const std::string key = skinItemData.skinName + "Color";
    Color saved = ColorPrefs::GetColor(key);
    // A clear colour stands for "none saved". The random choice is saved at once, so later redraws
    // find the same colour.
    if (saved == Color::clear()) {
        saved = palette[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(palette.size())))];
        ColorPrefs::SetColor(key, saved);
    }
    // Needs an exact match. A saved colour that has left the palette gives 0, and the saved value
    // is left as it is.
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == saved) return static_cast<int32_t>(i);
    return 0;
}

void ItemInShop::CheckSkinColor() {
    const std::vector<Color>& palette = Palette();
    if (palette.empty()) return;
    // Clamped because currentColorIndex is a public field and may lie outside the palette: with 8
    // colours, 9 becomes 7.
    const Color c = palette[static_cast<size_t>(std::clamp<int32_t>(currentColorIndex, 0, static_cast<int32_t>(palette.size()) - 1))];
    card_.colorPreview->color = c;
    card_.picture.SetColor(c);
}

void ItemInShop::RefreshEffectColors() {
    const Color c = card_.picture.color();
    card_.premiumParticle.SetColor(PremiumColor(c));
    card_.specialParticle.SetColor(SpecialColor(c));
}

void ItemInShop::ClickColorArrow(int value) {
    const std::vector<Color>& palette = Palette();
    if (itemType != ItemType::Skin || palette.empty()) return;
    // Stops at either end without wrapping: with 8 colours, a step of +1 from index 7 stays at 7.
    currentColorIndex = std::clamp(currentColorIndex + value, 0, static_cast<int32_t>(palette.size()) - 1);
    // Saved before the menu redraws the skins, since a redraw takes the index from the saved
    // colour.
    ColorPrefs::SetColor(skinItemData.skinName + "Color", palette[static_cast<size_t>(currentColorIndex)]);
    CheckSkinColor();
    if (MenuUIManager::instance) MenuUIManager::instance->CheckSkinItems();
    RefreshEffectColors();
    // Replays the sparks so the new colour is seen at once, but only while the card is in view.
    if (shown_ && skinItemData.skinType == SkinType::Special) card_.specialParticle.Play();
}

// ---------------------------------------------------------------- taps and purchases

void ItemInShop::ClickItemButton() {
    // The visible lock is what marks the item as not owned, so the tap becomes a purchase. A
    // level-locked card hides its lock too, but its background button is unusable then, so it
    // cannot be selected that way.
    if (card_.lockImage && card_.lockImage->activeSelf()) {
        ClickBuyButton();
        return;
    }
    MenuUIManager* menu = MenuUIManager::instance;
    if (itemType == ItemType::Font) {
        PlayerPrefs::SetString("UsedFont", fontItemData.fontName);
        // The whole shop is refreshed, not just this card, because the item used until now has to
        // lose its highlight.
        if (menu) menu->CheckFontItems();
    } else if (itemType == ItemType::Skin) {
        PlayerPrefs::SetString("UsedSkin", skinItemData.skinName);
        if (menu) menu->CheckSkinItems();
    }
}

void ItemInShop::ClickBuyButton() {
    // The buy button is unusable while the purchase error shows; a tap on the card's lock then
    // does nothing either, so the error keeps its length.
    if (IsBuyErrorShown()) return;
    if (itemType == ItemType::Font) BuyFont();
    else if (itemType == ItemType::Skin) BuySkin();
}

void ItemInShop::BuyFont() {
    // A refused payment saves nothing and only starts the error look. The handle is kept so
    // IsBuyErrorShown can ask whether it is still running.
    if (!Wallet::TrySpendCoins(fontItemData.fontPrice)) {
        buyError_ = StartCoroutine(BuyErrorAnimation());
        return;
    }
    // A bought font is put to use at once. Both keys are written before the menu refreshes, so the
    // cards already draw the new state.
    PlayerPrefs::SetInt(fontItemData.fontName, 1);
    PlayerPrefs::SetString("UsedFont", fontItemData.fontName);
    MenuUIManager* menu = MenuUIManager::instance;
    if (menu) {
        menu->UpdateCoinText();
        menu->CheckFontItems();
    }
    // Reports the running total including this purchase: with 2 saved, the third font is reported
    // as "3".
    const int32_t count = PlayerPrefs::GetInt("GA_FontCounter") + 1;
    if (GameManager::instance) GameManager::instance->GA_FontCounterEvent(std::to_string(count));
    PlayerPrefs::SetInt("GA_FontCounter", count);
}

// Gives and selects the skin without touching coins; the ad and social paths end here. Calling it
// again for an owned skin writes the same ownership mark and selects the skin.
void ItemInShop::GiveSkin() {
    PlayerPrefs::SetInt(skinItemData.skinName, 1);
    PlayerPrefs::SetString("UsedSkin", skinItemData.skinName);
    if (MenuUIManager::instance) MenuUIManager::instance->CheckSkinItems();
}

namespace {
// Counts coin and ad skins together; social skins are given without passing through here.
void CountSkin() {
    const int32_t count = PlayerPrefs::GetInt("GA_SkinCounter") + 1;
    if (GameManager::instance) GameManager::instance->GA_SkinCounterEvent(std::to_string(count));
    PlayerPrefs::SetInt("GA_SkinCounter", count);
}

// The first skin of a kind is reported once.
void ReportKind(SkinType kind) {
    // One key per kind, such as GA_SkinType_Moving; any value other than 0 means it has been
    // reported.
    const std::string key = std::string("GA_SkinType_") + KindWord(kind);
    if (PlayerPrefs::GetInt(key) != 0) return;
    if (GameManager::instance) GameManager::instance->GA_SkinTypeEvent(KindWord(kind));
    PlayerPrefs::SetInt(key, 1);
}
}  // namespace

void ItemInShop::BuySkin() {
    switch (skinItemData.purchaseType) {
        case PurchaseType::Coin: {
            if (!Wallet::TrySpendCoins(skinItemData.skinPrice)) {
                buyError_ = StartCoroutine(BuyErrorAnimation());
                return;
            }
            // Does the work of GiveSkin and also refreshes the coin text, as the balance has just
            // changed.
            PlayerPrefs::SetInt(skinItemData.skinName, 1);
            PlayerPrefs::SetString("UsedSkin", skinItemData.skinName);
            if (MenuUIManager* menu = MenuUIManager::instance) {
                menu->UpdateCoinText();
                menu->CheckSkinItems();
            }
            CountSkin();
            // Glasses skins bought with coins are not reported by kind; those unlocked by ads are.
            if (skinItemData.skinType != SkinType::Glasses) ReportKind(skinItemData.skinType);
            return;
        }
        case PurchaseType::VideoAds: {
            AdsManager* ads = AdsManager::instance;
            // With no ads manager or no rewarded video ready, the tap shows the same error as too
            // few coins.
            if (!ads || !ads->CheckAdmobRewardedVideo()) {
                buyError_ = StartCoroutine(BuyErrorAnimation());
                return;
            }
            // Nothing is given here. This card is handed over with the request, and progress is
            // counted in SuccessSkinVideoAds.
            ads->ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::Skin, 0, this);
            return;
        }
        case PurchaseType::Facebook:
        case PurchaseType::Instagram:
        case PurchaseType::Youtube: {
            // Given on the tap: nothing can tell whether the page was visited.
            GiveSkin();
            GameManager* gm = GameManager::instance;
            // The skin is already given by now; without a game manager there is just no page to
            // open.
            if (!gm) return;
            const PurchaseType p = skinItemData.purchaseType;
            AddressOpener::Open(p == PurchaseType::Facebook    ? gm->facebookUrl
                                : p == PurchaseType::Instagram ? gm->instagramUrl
                                                               : gm->youtubeURL);
            return;
        }
    }
}

// Saves each watched ad, so progress survives a restart. With a price of 3, the first two calls
// only redraw the progress and the third gives the skin.
void ItemInShop::SuccessSkinVideoAds() {
    const std::string key = skinItemData.skinName + "VideoAdsCount";
    const int32_t n = PlayerPrefs::GetInt(key) + 1;
    PlayerPrefs::SetInt(key, n);
    if (n < skinItemData.skinPrice) {
        // An owned skin is not redrawn here, since CheckBuyButton would bring its buy button back.
        if (PlayerPrefs::GetInt(skinItemData.skinName) != 1) CheckBuyButton();
        return;
    }
    GiveSkin();
    CountSkin();
    // After ads only these two kinds are reported, while a coin purchase reports every kind but
    // Glasses.
    if (skinItemData.skinType == SkinType::Special || skinItemData.skinType == SkinType::Glasses)
        ReportKind(skinItemData.skinType);
}

// A handle of 0 means no error was ever started; one that has finished no longer counts as
// running.
bool ItemInShop::IsBuyErrorShown() const { return buyError_ && scene().sequences.IsRunning(buyError_); }

// Holds the error look for 1.25 seconds and keeps the panel's close button unusable meanwhile. The
// button is copied first, so the one turned off is the one turned on again, even if the field
// changes during the wait.
Sequence ItemInShop::BuyErrorAnimation() {
    Button* exit = panelExitButton;
    if (exit) exit->interactable = false;
    Show(card_.buyVideoAdsSlider, false);
    if (card_.buyButton) {
        card_.buyButton->color = buyErrorColor;
        card_.buyButton->interactable = false;
    }
    co_await WaitSeconds{kBuyErrorSeconds};
    // Tested again after the wait, as the check before it tells nothing about the card now.
    if (card_.buyButton) {
        card_.buyButton->color = buyDefaultColor;
        card_.buyButton->interactable = true;
    }
    if (exit) exit->interactable = true;
    Show(card_.buyVideoAdsSlider, true);
}

// ---------------------------------------------------------------- effects

void ItemInShop::OnShown() {
    // A second call without OnHidden between does nothing, so the timers are not started twice. A
    // card that is not a skin never sets shown_, which makes OnHidden do nothing for it too.
    if (shown_ || itemType != ItemType::Skin) return;
    shown_ = true;
    card_.premiumParticle.Show(false);
    card_.specialParticle.Show(false);
    RefreshEffectColors();
    // Special sparks play once on coming into view. Premium ones replay every 3 seconds and a
    // Moving face blinks every second, both starting after 0.2 seconds. Other kinds have no
    // effect.
    switch (skinItemData.skinType) {
        case SkinType::Special:
            card_.specialParticle.Show(true);
            card_.specialParticle.Play();
            break;
        case SkinType::Premium:
            card_.premiumParticle.Show(true);
            InvokeRepeating("CheckPremiumParticle", 0.2f, 3.f);
            break;
        case SkinType::Moving: InvokeRepeating("CheckEyeAnimation", 0.2f, 1.f); break;
        default: break;
    }
}

// Stops just the timer that OnShown started for this kind. A blink already under way runs on to
// its end, so the face is not left half closed.
void ItemInShop::OnHidden() {
    if (!shown_) return;
    shown_ = false;
    if (skinItemData.skinType == SkinType::Premium) CancelInvoke("CheckPremiumParticle");
    if (skinItemData.skinType == SkinType::Moving) CancelInvoke("CheckEyeAnimation");
}

void ItemInShop::StepEffects(float dt) {
    card_.premiumParticle.Step(dt);
    card_.specialParticle.Step(dt);
}

void ItemInShop::CheckPremiumParticle() { card_.premiumParticle.Play(); }

// The sequence works through pointers to this card's picture and the scene's clock, so both must
// live until the blink ends.
void ItemInShop::CheckEyeAnimation() { StartCoroutine(EyeAnimation(&card_.picture, startEyeYScale, &scene().time)); }

Sequence ItemInShop::EyeAnimation(SkinPicture* picture, float rest, const Time* time) {
    // First closes the face, then opens it. The second half begins in the same frame in which the
    // first ends, as the break skips the wait.
    for (const float target : {0.f, rest}) {
        float t = 0.f;
        while (true) {
            t += time->deltaTime() * 8.5f;
            if (t >= 1.f) break;
            // Moves from the current height, not from the starting one, so the steps compound. At
            // 0.02 s a frame t grows by 0.17: the closing face goes to 0.83 of its height, then to
            // 0.83 x 0.66 = 0.55, and after five steps is about 1% open.
            picture->SetFaceHeight(Mathf::Lerp(picture->faceHeight(), target, t));
            co_await NextFrame{};
        }
    }
}
