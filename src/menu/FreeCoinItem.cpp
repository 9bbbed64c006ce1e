#include "menu/FreeCoinItem.h"
#include "game/MatchListener.h"
#include "match/Wallet.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "platform/AddressOpener.h"
#include "platform/Localization.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include <algorithm>
#include <limits>

void FreeCoinItem::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    menu_ = &menu;
    look_ = look;
    card_ = parent.AddChild<Widget>("FreeCoinItem");
    MenuWidgets::Place(*card_, {0.5f, 0.5f}, {340.f, 460.f}, {0.f, 0.f});
    // The card's face is the background button: usable once there is nothing left to collect.
    backgroundButton_ = MenuWidgets::MakeButton(*card_, "BackgroundButton", "menu/card.svg", look.cardColor,
                                                {340.f, 460.f}, {0.f, 0.f}, 0, {}, [this] { ClickBackgroundButton(); });
    backgroundButton_->disabledTint = {1, 1, 1, 1};  // an unusable card looks the same; its button speaks
    itemImage_ = MenuWidgets::Picture(*card_, "itemImage", "", {190.f, 190.f}, {0.f, 95.f});
    itemImage_->preserveAspect = true;
    itemNameText_ = MenuWidgets::Label(*card_, "itemNameText", {300.f, 70.f}, {0.f, -40.f}, 38, look.textColor);
    priceButton_ = MenuWidgets::MakeButton(*card_, "PriceButton", "menu/button.svg", look.priceButtonColor,
                                           {260.f, 96.f}, {0.f, -150.f}, 0, {}, [this] { ClickPriceButton(); });
    MenuWidgets::Picture(*priceButton_, "coinIcon", "icon_coin", {58.f, 58.f}, {-80.f, 4.f});
    coinText_ = MenuWidgets::Label(*priceButton_, "coinText", {150.f, 64.f}, {28.f, 4.f}, 42, look.buttonTextColor);
    MenuWidgets::FirmRim(*coinText_);
    card_->SetActive(false);
}

void FreeCoinItem::Set(FreeCoinItemType type, int32_t index, const std::string& name, const std::string& sprite,
                       const MyGamesData& data) {
    // Only the widget's name changes at once; picture, texts and buttons wait for Initialize.
    itemType = type;
    indexNo = index;
    itemSprite = sprite;
    game = data;
    if (card_) card_->name = name;
}

void FreeCoinItem::Show(bool show) {
    if (card_) card_->SetActive(show);
}

bool FreeCoinItem::shown() const { return card_ && card_->activeInHierarchy(); }

void FreeCoinItem::SetColors(Color card, Color text) {
    // The face and the name are recoloured directly below, because Initialize does not set their
    // colours.
    look_.cardColor = card;
    look_.textColor = text;
    if (!card_) return;
    backgroundButton_->color = card;
    itemNameText_->color = text;
}

void FreeCoinItem::Initialize() {
    if (!card_) return;
    itemImage_->sprite = itemSprite;
    if (itemType == FreeCoinItemType::VideoAds) {
        itemNameText_->text = Localization::Get("Video Ads");
        itemImage_->anchoredPosition = {0.f, 95.f};
        itemNameText_->anchoredPosition = {0.f, -40.f};
        backgroundButton_->interactable = false;
        coinText_->text = "+" + std::to_string(look_.videoAdsPrice);
        priceButton_->SetActive(true);
        CheckVideoAds();
        // The button follows the ad's readiness while the panel is open.
        menu_->CancelInvoke("CheckVideoAds");
        menu_->InvokeRepeating("CheckVideoAds", 0.5f, 0.5f);
        return;
    }
    itemNameText_->text = game.Name;
    priceButton_->color = look_.priceButtonColor;
    priceButton_->interactable = true;
    if (PlayerPrefs::GetInt(game.Name) != 0) {
        priceButton_->SetActive(false);
        backgroundButton_->interactable = true;
    } else {
        priceButton_->SetActive(true);
        backgroundButton_->interactable = false;
        coinText_->text = "+" + std::to_string(game.Price);
    }
    if (game.AppleCoin == 0) {
        priceButton_->SetActive(false);
        backgroundButton_->interactable = true;
    }
    // A page this device cannot open (a phone's store address) can't be visited, so nothing on
    // the card is offered to press.
    if (!AddressOpener::IsOpenable(game.AndroidMarketUrl)) {
        priceButton_->SetActive(false);
        backgroundButton_->interactable = false;
    }
    // Without a price the icon and the name sit in the middle of the card.
    const bool priced = priceButton_->activeSelf();
    itemImage_->anchoredPosition = {0.f, priced ? 95.f : 45.f};
    itemNameText_->anchoredPosition = {0.f, priced ? -40.f : -110.f};
}

void FreeCoinItem::CheckVideoAds() {
    // The timer can still fire after Set has turned this into a game card; the type test stops it
    // from recolouring that card's button.
    if (!card_ || itemType != FreeCoinItemType::VideoAds) return;
    AdsManager* ads = AdsManager::instance;
    // Without an ads manager the button is simply not ready.
    const bool ready = ads && ads->CheckAdmobRewardedVideo();
    priceButton_->interactable = ready;
    priceButton_->color = ready ? look_.videoAdsAvailableColor : look_.videoAdsNotAvailableColor;
}

void FreeCoinItem::ClickPriceButton() {
    // No rewarded-ad kind pays coins: the video card's button only redraws it.
    if (itemType == FreeCoinItemType::MyGame && game.AppleCoin != 0 && PlayerPrefs::GetInt(game.Name) == 0) {
        // The coins are for visiting the page: a page that cannot be opened pays nothing and stays
        // on offer.
        if (AddressOpener::Open(game.AndroidMarketUrl)) {
            PlayerPrefs::SetInt(game.Name, 1);
            Wallet::EarnCoins(std::max(0, game.Price));
            if (game.Price > 0) MatchListener::Get().OnCoinsPaid(game.Price);
            menu_->UpdateCoinText();
            menu_->ShowEarnPanel(MenuUIManager::EarnType::Coin, game.Price);
        }
    }
    Initialize();
}

void FreeCoinItem::ClickBackgroundButton() {
    // Pays nothing, so the result of opening the page is not needed.
    if (itemType == FreeCoinItemType::MyGame) AddressOpener::Open(game.AndroidMarketUrl);
}
