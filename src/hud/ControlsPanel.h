#pragma once
#include "platform/Color.h"

class InGameUIManager;
class Widget;

// Builds the in-match controls: the touch area with the floating stick and the boost and bomb buttons.
class ControlsPanel {
public:
    struct Look {
        Color invisible{0, 0, 0, 0};
        float stickSize = 320.f;   // canvas units
        float knobSize = 140.f;
        float buttonSize = 230.f;
    };
    static void Build(InGameUIManager& ui, Widget& root, const Look& look);
};
