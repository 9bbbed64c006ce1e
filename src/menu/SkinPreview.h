#pragma once
#include "game/GameEnums.h"
#include "menu/PhraseLabels.h"
#include "menu/SkinPicture.h"
#include "menu/SkinSparkle.h"
#include "platform/Color.h"
#include <string>

class Button;
class MenuUIManager;
class Text;
class Widget;

// The menu's skin button: the skin in use drawn as a cell in its saved colour, with the premium
// sparkles or the special effect of its kind; pressing it opens the skin shop.
class SkinPreview {
public:
    struct Look {
        Color buttonColor{0.25f, 0.5f, 0.95f, 1.f};
        Color textColor{1, 1, 1, 1};
        std::string bodySprite = "cell_circle";
    };
    void Build(MenuUIManager& menu, Widget& parent, Vector2 position, const Look& look);
    // Draws `face` over a body of `color`; the effect colours follow the same colour.
    void Show(const std::string& face, Color color);
    SkinPicture& picture() { return picture_; }
    SkinSparkle& premiumParticle() { return premium_; }
    SkinSparkle& specialParticle() { return special_; }
    void Step(float dt);
    void RefreshTexts() { phrases_.Refresh(); }
    Button* button() const { return button_; }

private:
    Button* button_ = nullptr;
    SkinPicture picture_;
    SkinSparkle premium_, special_;
    PhraseLabels phrases_;
};
