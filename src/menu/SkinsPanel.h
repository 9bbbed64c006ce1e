#pragma once
#include "menu/MenuPanel.h"
#include "game/GameEnums.h"
#include "menu/PhraseLabels.h"
#include "menu/ShopCard.h"
#include "game/SkinItemData.h"
#include "menu/CoinBalance.h"
#include "menu/ShopPanelFrame.h"
#include "platform/Color.h"
#include <array>
#include <string>
#include <vector>

class Button;
class Image;
class ItemInShop;
class MenuUIManager;
class Text;
class Widget;

// The skin shop: five kind tabs over one container of cards per kind, shown a page at a time,
// with page arrows and a close button. Every card is made once, when the shop is built; pages
// and tabs only show and hide them.
class SkinsPanel : public MenuPanel {
public:
    static constexpr int kKinds = 5;
    struct Look {
        ShopCard::Look card;
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
        Color arrowColor{0.25f, 0.5f, 0.95f, 1.f};
        Color tabTextColor{1, 1, 1, 1};
        Color freeCoinButtonColor{1.f, 0.7f, 0.15f, 1.f};
        Color coinPillColor{0.1f, 0.12f, 0.22f, 0.55f};
        Color darkCoinPillColor{0.25f, 0.3f, 0.46f, 0.95f};  // the pill at night, lighter than the dark card
        Color coinTextColor{1, 1, 1, 1};
    };
    // The panel, its tabs, arrows and the five empty kind containers.
    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    // The cards, from the catalogue arrays by kind (a stable sort by showing index), cut into pages.
    void Init(MenuUIManager& menu, const std::array<const std::vector<SkinItemData>*, kKinds>& datas, int perPage);

    // Shows the container of `kind` alone and its current page; redraws every card of the kind.
    void Check(SkinType kind);
    // Redraws every card of a kind.
    void RefreshCards(SkinType kind);
    void RefreshTabs(Color used, Color unused);
    // The page of the used skin among the pages of its kind; 0 when it is not there.
    int FindUsedPage() const;
    // The last card named `name` in the pages of `kind`, or nullptr.
    ItemInShop* Card(SkinType kind, const std::string& name) const;
    // Moves a page on (1) or back (-1), within the kind's pages.
    void Arrow(int direction);
    // Starts and stops the effects of cards that came into view or left it, and moves their sparks.
    void Step(float dt);

    Widget* panel() const override;
    Button* exitButton() const { return exitButton_; }
    bool shown() const override;
    void SetColors(Color panel, Color text) override;
    // The balance in the header, in sight while the shop covers the menu's.
    CoinBalance& coins() { return coins_; }
    void RefreshTexts(const MenuUIManager&) override { phrases_.Refresh(); }
    bool Back(MenuUIManager& menu) override;
    const std::vector<std::vector<ItemInShop*>>& pages(SkinType kind) const { return pages_[static_cast<size_t>(kind)]; }

    SkinType currentSkinTypePanel = SkinType::Classic;
    int skinPanelShowingCurrentIndex = 0;

    // Narrows the panel for a portrait window, or widens it back.
    void LayOut(bool narrow) { frame_.LayOut(narrow); }

private:
    Image* coinPill_ = nullptr;
    ShopPanelFrame frame_;
    void PlaceCards(SkinType kind);
    Image* skinsPanel_ = nullptr;
    Button* exitButton_ = nullptr;
    std::array<Button*, kKinds> skinTypeButtons_{};
    std::array<Widget*, kKinds> skinPanelTypeContents_{};
    // Pages of cards per kind (the shop's spawned...SkinItems lists).
    std::array<std::vector<std::vector<ItemInShop*>>, kKinds> pages_;
    std::vector<ItemInShop*> cards_;
    Text* pageText_ = nullptr;
    std::vector<Text*> panelTexts_;
    Look look_;
    CoinBalance coins_;
    int perPage_ = 1;
    PhraseLabels phrases_;
};
