#pragma once
#include "hud/HudPanel.h"
#include "platform/Color.h"
#include <string>
#include <utility>
#include <vector>

class Button;
class Image;
class InGameUIManager;
class Text;
class Widget;

// The pause button and the panel behind it, which asks whether to leave the match; the match
// goes on behind the panel.
class ExitPanel : public HudPanel {
public:
    // The card is the menu's, like the end-of-match card's.
    struct Look {
        Color lightCardColor{}, darkCardColor{}, lightTextColor{}, darkTextColor{}, ribbonColor{}, yesColor{}, noColor{};
        Color buttonTextColor{1, 1, 1, 1};
        float pauseButtonSize = 110.f;
    };
    void Build(InGameUIManager& ui, Widget& hudLayer, Widget& panelLayer, const Look& look);
    Widget& panel() const;
    bool shown() const override;
    void Hide();
    Button* pauseButton() const { return pauseButton_; }
    void SetPauseColor(Color c);
    void Relabel() override;
    // Back answers the question no.
    bool Back(InGameUIManager& ui) override;
    // The card and its question in the display mode's colours.
    void SetDark(bool dark);

private:
    Button* pauseButton_ = nullptr;
    Image* exitPanel_ = nullptr;
    Text* question_ = nullptr;
    Look look_{};
    std::vector<std::pair<Text*, std::string>> labels_;
};
