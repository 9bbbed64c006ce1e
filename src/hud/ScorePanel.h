#pragma once
#include "platform/Color.h"
#include <cstdint>

class Text;
class Widget;

// The local cell's mass, large at the top-left corner, under a small caption.
class ScorePanel {
public:
    struct Look {
        int32_t fontSize = 64;
        Color textColor{1, 1, 1, 1};
        Color outlineColor{0, 0, 0, 0.75f};  // dark enough that white reads on the white floor
    };
    void Build(Widget& parent, const Look& look);
    void Show(int32_t mass);
    // The caption in the current language.
    void Relabel();
    const Text* scoreText() const { return scoreText_; }

private:
    Text* scoreText_ = nullptr;
    Text* caption_ = nullptr;  // says the number is the mass now, apart from the end card's best mass
};
