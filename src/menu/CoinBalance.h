#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <cstdint>
#include <string>

class Image;
class Text;
class Widget;

// The coin balance on a pill, a coin beside the number: the menu's top corner, and each shop's
// header so the balance stays in sight while the shop covers the menu. A change shown as it
// happens (a purchase) counts the number to the new balance, so the player sees what it cost.
class CoinBalance {
public:
    static constexpr float kCountSeconds = 0.6f;  // however large the change
    // The pill is named "coinPanel" in the menu's corner; its number is "coinText".
    Image* Build(Widget& parent, const std::string& name, Vector2 position, Color pillColor, Color textColor);
    // The balance at once.
    void Show(int32_t coins);
    // From the number shown to `coins` in kCountSeconds.
    void CountTo(int32_t coins);
    void Step(float dt);
    bool counting() const { return shown_ != target_; }

private:
    void Write();
    Text* coinText_ = nullptr;
    double shown_ = 0.0, target_ = 0.0, speed_ = 0.0;  // coins, and coins a second while counting
    int64_t written_ = -1;                             // the number on the pill
};
