#pragma once
#include "menu/SkinPicture.h"
#include "menu/SkinSparkle.h"
#include "platform/Color.h"
#include <functional>
#include <string>

class Button;
class Image;
class Slider;
class Text;
class Widget;

// The widgets of one shop card, built once and redrawn in place: the card itself (a button named
// after its record), its number, the lock, the skin picture with its effects or the font sample,
// the colour arrows with the swatch, the buy button with its coin price or video progress, the
// social button and the level badge. Names follow the record: "Skin1", "Skin1/BuyButton".
class ShopCard {
public:
    struct Look {
        Color cardColor{0.25f, 0.5f, 0.95f, 1.f};   // tint of the card; its alpha shows the state
        Color textColor{1, 1, 1, 1};
        Color numberColor{0.1f, 0.13f, 0.3f, 0.75f};
        Color arrowColor{0.1f, 0.13f, 0.3f, 1.f};  // navy round arrows with white arrows, on the card in use
        Color socialButtonColor{1, 1, 1, 1};
        Color levelLockColor{0.1f, 0.12f, 0.22f, 0.85f};
        Color progressBackColor{0.f, 0.f, 0.f, 0.3f};
        Color progressFillColor{1.f, 0.8f, 0.2f, 1.f};
        std::string bodySprite = "cell_circle";
        std::string fontSample = "Gleam.io";
    };
    struct Actions {
        std::function<void()> item, buy;
        std::function<void(int)> colorArrow;
    };
    static constexpr float kWidth = 300.f, kHeight = 420.f;

    void BuildSkin(Widget& parent, const std::string& name, const Look& look, const Actions& actions);
    void BuildFont(Widget& parent, const std::string& name, const Look& look, const Actions& actions);

    // Only the card's alpha changes with its state; its colour is the look's (or the display mode's).
    void SetAlpha(float a);
    void SetTint(Color rgb);
    void SetTextColor(Color c);
    // Puts a card at its slot of a page of `perPage` cards: up to four a row, rows centred, cards
    // shrunk to fit two rows in the panel.
    static void PlaceOnPage(Widget& card, int slot, int perPage);

    Button* backgroundButton = nullptr;
    Text* numberText = nullptr;
    Image* lockImage = nullptr;
    SkinPicture picture;          // skinImage, playerBodyImage, thornImage, teethImages
    SkinSparkle premiumParticle, specialParticle;
    Text* fontText = nullptr;
    Widget* colorPanel = nullptr;
    Image* colorPreview = nullptr;
    Button* buyButton = nullptr;
    Widget* buyCoinPanel = nullptr;
    Text* coinText = nullptr;
    Widget* buyVideoAdsPanel = nullptr;
    Text* videoAdsCountText = nullptr;
    Slider* buyVideoAdsSlider = nullptr;
    Button* customBuyButton = nullptr;
    Image* customBuyIcon = nullptr;
    Text* customBuyText = nullptr;
    Widget* levelLockPanel = nullptr;
    Text* levelLockText = nullptr;

private:
    void BuildFrame(Widget& parent, const std::string& name, const Look& look, const Actions& actions);
    void BuildBuyButton(const Look& look, const Actions& actions, bool video);
    void BuildLevelLock(const Look& look);
    Color tint_{1, 1, 1, 1};
    float alpha_ = 1.f;
    Image* rim_ = nullptr;    // the card's solid outline
    Image* plate_ = nullptr;  // behind a font card's sample
};
