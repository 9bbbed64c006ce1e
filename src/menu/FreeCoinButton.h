#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"

class Button;
class MenuUIManager;
class PhraseLabels;
class Widget;

// The shops' way to more coins: a coin on a gold pill that closes the shop and opens the spin wheel.
class FreeCoinButton {
public:
    static Button* Build(MenuUIManager& menu, Widget& parent, Vector2 position, Color color, Color textColor,
                         PhraseLabels& phrases);
};
