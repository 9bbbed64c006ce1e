#pragma once
#include "menu/MenuPanel.h"
#include "game/FontItemData.h"
#include "menu/PhraseLabels.h"
#include "menu/ShopCard.h"
#include "menu/CoinBalance.h"
#include "menu/ShopPanelFrame.h"
#include "platform/Color.h"
#include <string>
#include <vector>

class Button;
class Image;
class ItemInShop;
class MenuUIManager;
class Text;
class Widget;

// The font shop: the nickname fonts as cards, shown a page at a time, with page arrows and a
// close button. Every card is made once; pages only show and hide them.
class FontsPanel : public MenuPanel {
public:
    struct Look {
        ShopCard::Look card;
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
        Color arrowColor{0.25f, 0.5f, 0.95f, 1.f};
        Color freeCoinButtonColor{1.f, 0.7f, 0.15f, 1.f};
        Color coinPillColor{0.1f, 0.12f, 0.22f, 0.55f};
        Color darkCoinPillColor{0.25f, 0.3f, 0.46f, 0.95f};  // the pill at night, lighter than the dark card
        Color coinTextColor{1, 1, 1, 1};
    };
    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    // The cards, sorted by showing index (stable), cut into pages.
    void Init(MenuUIManager& menu, const std::vector<FontItemData>& datas, int perPage);
    // Shows the current page and redraws every card.
    void Check();
    // Redraws every card in place.
    void RefreshCards();
    // The page of the used font; 0 when no card has its name.
    int FindUsedPage() const;
    // The last card named `name`, or nullptr.
    ItemInShop* Card(const std::string& name) const;
    void Arrow(int direction);

    Widget* panel() const override;
    Button* exitButton() const { return exitButton_; }
    bool shown() const override;
    void SetColors(Color panel, Color text) override;
    // The balance in the header, in sight while the shop covers the menu's.
    CoinBalance& coins() { return coins_; }
    void RefreshTexts(const MenuUIManager&) override { phrases_.Refresh(); }
    bool Back(MenuUIManager& menu) override;
    const std::vector<std::vector<ItemInShop*>>& pages() const { return pages_; }

    int fontPanelShowingCurrentIndex = 0;

    // Narrows the panel for a portrait window, or widens it back.
    void LayOut(bool narrow) { frame_.LayOut(narrow); }

private:
    Image* coinPill_ = nullptr;
    ShopPanelFrame frame_;
    Image* fontsPanel_ = nullptr;
    Button* exitButton_ = nullptr;
    Widget* fontsPanelContent_ = nullptr;
    std::vector<std::vector<ItemInShop*>> pages_;
    Text* pageText_ = nullptr;
    std::vector<Text*> panelTexts_;
    Look look_;
    CoinBalance coins_;
    Color textColor_{0.14f, 0.17f, 0.3f, 1.f};
    int perPage_ = 1;
    PhraseLabels phrases_;
};
