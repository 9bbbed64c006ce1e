#pragma once
#include "menu/MenuPanel.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include <vector>

class Button;
class Image;
class MenuUIManager;
class Text;
class Widget;

// The game's own rating card, for when the store's review dialog can't be shown: five stars (the
// top ones lead to the store page, the others only thank the player), a button to the store page,
// and a close button that ends the rating requests for good.
class RateUsPanel : public MenuPanel {
public:
    struct Look {
        Color starColor{1.f, 0.78f, 0.16f, 1.f};
        Color buttonColor{0.25f, 0.5f, 0.95f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
    };
    static constexpr int kStars = 5;
    // The fewest stars that send the player on to the store page.
    static constexpr int kStoreStars = 4;
    static bool StarGoesToStore(int stars) { return stars >= kStoreStars && stars <= kStars; }

    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    Widget* panel() const override;
    bool shown() const override;
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const MenuUIManager&) override { phrases_.Refresh(); }
    bool Back(MenuUIManager& menu) override;

private:
    Image* rateUsPanel_ = nullptr;
    std::vector<Button*> stars_;
    std::vector<Text*> panelTexts_;
    PhraseLabels phrases_;
};
