#pragma once
#include "platform/Color.h"
#include "platform/Sequence.h"
#include <cstdint>

class Image;
class Text;
class Widget;

// The countdown shown when a crowded arena closes: 3, 2, 1 a second apart, then every cell dies.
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
    Sequence Countdown();

private:
    Image* closingArenaPanel_ = nullptr;
    Text* closingArenaRemainingTimeText_ = nullptr;
};
