/*
 * Shows the balance at once or walks the shown number to a target, with Step moving it and Write
 * putting whole coins on the pill.
 */
#include "menu/CoinBalance.h"
#include "menu/MenuWidgets.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <cmath>

Image* CoinBalance::Build(Widget& parent, const std::string& name, Vector2 position, Color pillColor, Color textColor) {
    Image* pill = MenuWidgets::Picture(parent, name, "menu/pill.svg", {300.f, 90.f}, position, pillColor);
    MenuWidgets::Picture(*pill, "coinIcon", "icon_coin", {76.f, 76.f}, {-103.f, 0.f});
    coinText_ = MenuWidgets::Label(*pill, "coinText", {180.f, 70.f}, {30.f, 0.f}, 46, textColor);
    MenuWidgets::FirmRim(*coinText_);
    return pill;
}

void CoinBalance::Show(int32_t coins) {
    shown_ = target_ = coins;
    Write();
}

void CoinBalance::CountTo(int32_t coins) {
    target_ = coins;
    // The speed is fixed here: 300 coins of difference give 300 / 0.6 = 500 a second. A call
    // during a count starts from the number then shown.
    speed_ = std::fabs(target_ - shown_) / kCountSeconds;
    if (speed_ == 0.0) Write();
}

void CoinBalance::Step(float dt) {
    if (!counting() || dt <= 0.f) return;
    const double step = speed_ * dt;
    // The last step lands exactly on the target, which is what makes counting() false.
    shown_ = std::fabs(target_ - shown_) <= step ? target_ : shown_ + (target_ > shown_ ? step : -step);
    Write();
}

void CoinBalance::Write() {
    if (!coinText_) return;
    // The number passes through whole coins on its way, never below the new balance.
    const int64_t n = target_ < shown_ ? static_cast<int64_t>(std::ceil(shown_)) : static_cast<int64_t>(std::floor(shown_));
    // `written_` starts at -1, so a first balance of 0 is still written.
    if (n == written_) return;
    written_ = n;
    coinText_->text = std::to_string(n);
}
