#pragma once
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <string>

class Button;
class MenuUIManager;
class Text;
class Widget;

// The menu's font button: a sample written in the nickname font in use; pressing it opens the
// font shop.
class FontButton {
public:
    struct Look {
        Color buttonColor{0.25f, 0.5f, 0.95f, 1.f};
        Color textColor{1, 1, 1, 1};
        std::string sample = "Aa";
    };
    void Build(MenuUIManager& menu, Widget& parent, Vector2 position, const Look& look);
    void SetFont(const std::string& font);
    const std::string& font() const;
    void RefreshTexts() { phrases_.Refresh(); }

    Button* button() const { return button_; }

private:
    Button* button_ = nullptr;
    Text* fontsButtonText_ = nullptr;
    PhraseLabels phrases_;
};
