#pragma once
#include "menu/MenuPanel.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include <utility>
#include <vector>

class Button;
class Image;
class MenuUIManager;
class Text;
class Widget;

// The data-consent card of a first start: what the game does with the player's data, the terms
// and privacy pages, and one way out, accepting. It covers the whole menu with its own veil, so
// nothing behind it can be pressed until it is accepted.
class GdprPanel : public MenuPanel {
public:
    struct Look {
        Color veilColor{0.f, 0.f, 0.f, 0.6f};
        Color acceptButtonColor{0.3f, 0.72f, 0.36f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
        Color linkColor{0.2f, 0.45f, 0.9f, 1.f};
    };
    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    void Show(bool show);
    // Shown in place over everything: it does not slide.
    Widget* panel() const override { return nullptr; }
    bool shown() const override;
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const MenuUIManager&) override { phrases_.Refresh(); }
    bool Back(MenuUIManager& menu) override;

private:
    Image* gdprPanel_ = nullptr;
    Image* card_ = nullptr;
    std::vector<Text*> panelTexts_;
    std::vector<std::pair<Text*, Image*>> links_;  // the terms and privacy links and their underlines
    Color linkColor_{};
    PhraseLabels phrases_;
};
