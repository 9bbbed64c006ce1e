#pragma once
#include "platform/Color.h"
#include <cstdint>

class Image;
class Text;
class Widget;

// The countdown shown while a crowded arena closes (the match counts 3, 2, 1 a second apart,
// then every cell dies).
class ClosingArenaPanel {
public:
    struct Look {
        float size = 220.f;  // canvas units
        int32_t fontSize = 130;
        Color textColor{1, 1, 1, 1};
    };
    void Build(Widget& parent, const Look& look);
    void SetColor(Color panel);
    void Hide();
    bool shown() const;
    // Shows the seconds left of the match's countdown.
    void Show(int32_t secondsLeft);

private:
    Image* closingArenaPanel_ = nullptr;
    Text* closingArenaRemainingTimeText_ = nullptr;
};
