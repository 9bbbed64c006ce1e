#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <cstdint>
#include <functional>
#include <string>

class Button;
class Image;
class Text;
class Widget;

// One day card of the daily bonus: its day number, the coins it pays and, on the day that can be
// collected now, the collect button. The other cards show faded.
class DailyBonusItem {
public:
    struct Look {
        Color cardColor{1.f, 0.8f, 0.3f, 1.f};
        Color textColor{1, 1, 1, 1};
        Color fadedTextColor{0.47f, 0.28f, 0.03f, 1.f};  // on the cards not offered now, by day
        Color collectButtonColor{0.2f, 0.78f, 0.35f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
    };
    int32_t index = 0;  // the day, from 1
    int32_t price = 0;  // coins
    bool active = false;
    bool collected = false;  // a day of this run already paid: its card carries a tick

    // A card named "Day" + index, `size` across, centred at `position`; `onCollect` runs on a
    // collect tap of the active card.
    void Build(Widget& parent, Vector2 size, Vector2 position, const Look& look, std::function<void()> onCollect);
    // Draws the card: the header in `dayFormat` ("Day {0}"), the coins, the collect button only
    // when active, the card opaque when active and faded otherwise.
    void Initialize(const std::string& dayFormat);
    // The text colour of a card not offered now (the panel's dark or light text).
    void SetFadedTextColor(Color c);
    // Pays the day when it is the active one: true when it did.
    bool ClickCollectButton();

    Widget* card() const;

private:
    void ColorTexts();
    Image* card_ = nullptr;
    Button* collectButton_ = nullptr;
    Text* dayHeaderText_ = nullptr;
    Text* coinText_ = nullptr;
    Image* collectedMark_ = nullptr;
    Color cardColor_{}, textColor_{}, fadedTextColor_{};
    std::function<void()> onCollect_;
};
