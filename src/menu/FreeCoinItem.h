#pragma once
#include "services/MyGamesData.h"
#include "platform/Color.h"
#include <cstdint>
#include <string>

class Button;
class Image;
class MenuUIManager;
class Text;
class Widget;

// One card of the free-coin panel: the video-ad card, or one of the maker's other games with its
// icon, its name and the coins offered for opening its store page. Cards are made once and drawn
// again for whatever they show next (Object Pool): the panel never deletes a widget a finger may
// be pressing.
class FreeCoinItem {
public:
    enum class FreeCoinItemType : int32_t { VideoAds = 0, MyGame = 1 };
    struct Look {
        Color cardColor{1, 1, 1, 1};
        Color textColor{0.14f, 0.17f, 0.3f, 1.f};
        Color priceButtonColor{0.2f, 0.78f, 0.35f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
        Color videoAdsAvailableColor{0.2f, 0.78f, 0.35f, 1.f};
        Color videoAdsNotAvailableColor{0.6f, 0.62f, 0.68f, 1.f};
        int32_t videoAdsPrice = 0;
    };

    FreeCoinItemType itemType = FreeCoinItemType::MyGame;
    int32_t indexNo = -1;     // position in the sorted games list; -1 for the video-ad card
    std::string itemSprite;   // the icon
    MyGamesData game;         // the game a MyGame card shows

    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    // Takes what the card shows next, under the name a script finds it by (a game's Name, or
    // "VideoAds").
    void Set(FreeCoinItemType type, int32_t index, const std::string& name, const std::string& sprite,
             const MyGamesData& data = {});
    // Draws the card from what it shows and the saved state.
    void Initialize();
    void ClickPriceButton();
    void ClickBackgroundButton();
    // The video-ad card: its button is usable only while a rewarded ad is ready.
    void CheckVideoAds();

    Widget* card() const { return card_; }
    void Show(bool show);
    bool shown() const;
    void SetColors(Color card, Color text);

private:
    MenuUIManager* menu_ = nullptr;
    Look look_;
    Widget* card_ = nullptr;
    Button* backgroundButton_ = nullptr;
    Image* itemImage_ = nullptr;
    Text* itemNameText_ = nullptr;
    Button* priceButton_ = nullptr;
    Text* coinText_ = nullptr;
};
