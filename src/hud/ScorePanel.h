#pragma once
#include "platform/Color.h"
#include <cstdint>

class Text;
class Widget;

// The local cell's mass, large at the top-left corner.
class ScorePanel {
public:
    struct Look {
        int32_t fontSize = 64;
        Color textColor{1, 1, 1, 1};
        Color outlineColor{0, 0, 0, 0.5f};
    };
    void Build(Widget& parent, const Look& look);
    void Show(int32_t mass);
    const Text* scoreText() const { return scoreText_; }

private:
    Text* scoreText_ = nullptr;
};
