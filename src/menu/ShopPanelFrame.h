#pragma once
#include "platform/Vector2.h"

class Widget;

// The frame the two shop panels share: their width, the row of the close button, the coin
// balance and the free-coin button along the top, and the page arrows. A wide window shows the
// arrows beside the cards; a portrait one narrows the panel to the cards and puts the arrows
// under them, beside the page number, so the panel fits the window at a legible size.
class ShopPanelFrame {
public:
    void Set(Widget* panel, Widget* exit, Widget* coins, Widget* freeCoins, Widget* left, Widget* right, Widget* page);
    void LayOut(bool narrow);

private:
    Widget* panel_ = nullptr;
    Widget* exit_ = nullptr;
    Widget* coins_ = nullptr;
    Widget* freeCoins_ = nullptr;
    Widget* arrows_[2] = {nullptr, nullptr};
    Widget* page_ = nullptr;
    // As built for a wide window.
    float wideWidth_ = 0.f;
    Vector2 exitAt_, coinsAt_, freeCoinsAt_, arrowAt_[2], pageAt_;
};
