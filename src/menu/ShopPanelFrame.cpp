#include "menu/ShopPanelFrame.h"
#include "platform/ui/Widget.h"

namespace {
// The narrow panel is as wide as its row of cards and tabs, with a margin.
constexpr float kNarrowWidth = 1420.f;
// The arrows' distance from the page number under the cards.
constexpr float kArrowBesidePage = 230.f;
}  // namespace

void ShopPanelFrame::Set(Widget* panel, Widget* exit, Widget* coins, Widget* freeCoins, Widget* left, Widget* right,
                         Widget* page) {
    panel_ = panel;
    exit_ = exit;
    coins_ = coins;
    freeCoins_ = freeCoins;
    arrows_[0] = left;
    arrows_[1] = right;
    page_ = page;
    wideWidth_ = panel->sizeDelta.x;
    exitAt_ = exit->anchoredPosition;
    coinsAt_ = coins->anchoredPosition;
    freeCoinsAt_ = freeCoins->anchoredPosition;
    for (int i = 0; i < 2; ++i) arrowAt_[i] = arrows_[i]->anchoredPosition;
    pageAt_ = page->anchoredPosition;
}

void ShopPanelFrame::LayOut(bool narrow) {
    if (!panel_) return;
    const float inward = narrow ? (wideWidth_ - kNarrowWidth) * 0.5f : 0.f;
    panel_->sizeDelta.x = narrow ? kNarrowWidth : wideWidth_;
    // The top row keeps its distance from the panel's edges.
    exit_->anchoredPosition = {exitAt_.x - inward, exitAt_.y};
    coins_->anchoredPosition = {coinsAt_.x - inward, coinsAt_.y};
    freeCoins_->anchoredPosition = {freeCoinsAt_.x + inward, freeCoinsAt_.y};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.f : 1.f;
        arrows_[i]->anchoredPosition = narrow ? Vector2{side * kArrowBesidePage, pageAt_.y} : arrowAt_[i];
    }
}
