/*
 * Builds the skin shop and moves through it. Build makes the frame, the tabs and an empty
 * container per kind; Init then fills those containers with cards and cuts the cards into pages,
 * so it needs Build to have run. From there Check puts one kind and one page in sight, using the
 * page index that Arrow moves, and ends in Step, which tells each card whether it is on screen.
 * Browsing switches active flags and refreshes cards that already exist.
 */
#include "menu/SkinsPanel.h"
#include "menu/FreeCoinButton.h"
#include "menu/ItemInShop.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "match/GameManager.h"
#include <algorithm>

namespace {
// Both tables are indexed by kind number, the same number that picks a container and a page list,
// so their order has to follow SkinType.
constexpr const char* kKindNames[SkinsPanel::kKinds] = {"Classic", "Moving", "Premium", "Glasses", "Special"};
constexpr const char* kTabPhrases[SkinsPanel::kKinds] = {"CLASSIC", "MOVING", "PREMIUM", "GLASSES", "SPECIAL"};
}  // namespace

void SkinsPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    look_ = look;
    skinsPanel_ = MenuWidgets::Picture(parent, "skinsPanel", "menu/panel.svg", {1640.f, 960.f}, PanelSlide::kHidden);
    skinsPanel_->raycastTarget = true;
    Widget& p = *skinsPanel_;
    Text* title = MenuWidgets::Label(p, "title", {700.f, 100.f}, {0.f, 405.f}, 64, {});
    phrases_.Add(title, "SKINS");
    panelTexts_.push_back(title);
    exitButton_ = MenuWidgets::CloseButton(p, look.closeButtonColor, {730.f, 405.f}, [&menu] {
        menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::SkinsPanel));
    });
    // Between the title and the close button.
    Image* coinPill = coinPill_ = coins_.Build(p, "coinBalance", {500.f, 405.f}, look.coinPillColor, look.coinTextColor);
    Button* freeCoins = FreeCoinButton::Build(menu, p, {-640.f, 405.f}, look.freeCoinButtonColor, {1, 1, 1, 1}, phrases_);
    for (int i = 0; i < kKinds; ++i) {
        // Centres the row of tabs: i = 0 gives -560, i = 2 gives 0 and i = 4 gives 560. The step
        // of 280 leaves 20 units between tabs 260 wide. The 2 is the middle of five tabs and has
        // to change with kKinds.
        const float x = (static_cast<float>(i) - 2.f) * 280.f;
        Button* tab = MenuWidgets::MakeButton(p, "SkinPanelTypeButton/" + std::to_string(i), "menu/button.svg", {1, 1, 1, 1},
                                              {260.f, 90.f}, {x, 290.f}, 36, look.tabTextColor,
                                              [&menu, i] { menu.ClickSkinPanelType(i); });
        phrases_.Add(MenuWidgets::LabelOf(*tab), kTabPhrases[i]);
        skinTypeButtons_[static_cast<size_t>(i)] = tab;
    }
    Widget* content = p.AddChild<Widget>("skinsPanelContent");
    MenuWidgets::Place(*content, {0.5f, 0.5f}, {1400.f, 460.f}, {0.f, -40.f});
    for (int i = 0; i < kKinds; ++i) {
        Widget* kind = content->AddChild<Widget>(kKindNames[i]);
        MenuWidgets::Place(*kind, {0.5f, 0.5f}, {1400.f, 460.f}, {0.f, 0.f});
        skinPanelTypeContents_[static_cast<size_t>(i)] = kind;
    }
    Button* arrows[2] = {nullptr, nullptr};
    for (int dir : {-1, 1}) {
        Button* arrow = MenuWidgets::MakeButton(p, "SkinsPanelArrowButton/" + std::to_string(dir), "menu_round",
                                                look.arrowColor, {100.f, 100.f}, {dir * 745.f, -40.f}, 0, {},
                                                [&menu, dir] { menu.ClickSkinsPanelArrow(dir); });
        MenuWidgets::Picture(*arrow, "icon", dir < 0 ? "icon_arrow_left" : "icon_arrow_right", {52.f, 52.f},
                             {dir * 2.f, 3.f});
        // Left goes in slot 0 and right in slot 1, the order in which frame_.Set receives them
        // below.
        arrows[dir < 0 ? 0 : 1] = arrow;
    }
    pageText_ = MenuWidgets::Label(p, "pageText", {300.f, 60.f}, {0.f, -395.f}, 40, {});
    panelTexts_.push_back(pageText_);
    frame_.Set(skinsPanel_, exitButton_, coinPill, freeCoins, arrows[0], arrows[1], pageText_);
    skinsPanel_->SetActive(false);
}

void SkinsPanel::Init(MenuUIManager& menu, const std::array<const std::vector<SkinItemData>*, kKinds>& datas, int perPage) {
    // At least 1, because the paging loop advances by this number and would never end on 0, and
    // FindUsedPage divides by it.
    perPage_ = std::max(perPage, 1);
    for (int k = 0; k < kKinds; ++k) {
        // Sorts a copy, so the catalogue's own array keeps its order. Records with equal showing
        // indexes stay in catalogue order.
        std::vector<SkinItemData> sorted = *datas[static_cast<size_t>(k)];
        std::stable_sort(sorted.begin(), sorted.end(), [](const SkinItemData& a, const SkinItemData& b) {
            return a.skinShowingIndex < b.skinShowingIndex;
        });
        std::vector<ItemInShop*> kindCards;
        for (const SkinItemData& record : sorted) {
            GameObject* go = menu.scene().CreateObject(record.skinName, menu.transform());
            auto* item = go->AddComponent<ItemInShop>();
            item->itemType = ItemInShop::ItemType::Skin;
            item->skinItemData = record;
            item->buyDefaultColor = menu.buyDefaultColor;
            item->buyErrorColor = menu.buyErrorColor;
            item->skinVideoAdsTextFormat = menu.skinVideoAdsTextFormat;
            item->panelExitButton = exitButton_;
            item->BuildCard(*skinPanelTypeContents_[static_cast<size_t>(k)], look_.card);
            kindCards.push_back(item);
            cards_.push_back(item);
        }
        // Pages of consecutive cards, each in the page list of its first card's kind.
        for (size_t at = 0; at < kindCards.size(); at += static_cast<size_t>(perPage_)) {
            std::vector<ItemInShop*> page(kindCards.begin() + static_cast<std::ptrdiff_t>(at),
                                          kindCards.begin() + static_cast<std::ptrdiff_t>(std::min(kindCards.size(), at + static_cast<size_t>(perPage_))));
            // Read before the page is moved away. A type outside the five goes to list 0; a
            // negative one does too, since the cast turns it into a huge number.
            const auto kind = static_cast<size_t>(page.front()->skinItemData.skinType);
            pages_[kind < pages_.size() ? kind : 0].push_back(std::move(page));
        }
    }
    for (int k = 0; k < kKinds; ++k) PlaceCards(static_cast<SkinType>(k));
    // Refreshes the cards of every kind once. Each call hides the other containers, so the last
    // kind's is left active and the wanted tab needs its own Check afterwards.
    for (int k = 0; k < kKinds; ++k) Check(static_cast<SkinType>(k));
}

void SkinsPanel::PlaceCards(SkinType kind) {
    for (const auto& page : pages_[static_cast<size_t>(kind)])
        for (size_t i = 0; i < page.size(); ++i)
            ShopCard::PlaceOnPage(*page[i]->card().backgroundButton, static_cast<int>(i), perPage_);
}

void SkinsPanel::Check(SkinType kind) {
    const auto k = static_cast<size_t>(kind);
    if (k >= static_cast<size_t>(kKinds)) return;
    for (size_t i = 0; i < skinPanelTypeContents_.size(); ++i) skinPanelTypeContents_[i]->SetActive(i == k);
    const auto& pages = pages_[k];
    // The index is compared as it stands, so one past the last page hides every card of the kind.
    // Whoever switches kind has to set a fitting index first.
    for (size_t i = 0; i < pages.size(); ++i)
        for (ItemInShop* card : pages[i]) card->card().backgroundButton->SetActive(static_cast<int>(i) == skinPanelShowingCurrentIndex);
    RefreshCards(kind);
    // Turning a page or changing tab also frees a close button that a purchase error was holding.
    if (exitButton_) exitButton_->interactable = true;
    if (pageText_) {
        // Counted from 1 for the player: index 2 of 4 pages reads "3 / 4". A kind without pages
        // counts as one and reads "1 / 1", which also keeps count - 1 from wrapping below zero.
        const size_t count = std::max<size_t>(pages.size(), 1);
        pageText_->text = std::to_string(std::min<size_t>(static_cast<size_t>(std::max(skinPanelShowingCurrentIndex, 0)), count - 1) + 1) +
                          " / " + std::to_string(count);
    }
    // A step of zero time tells the cards at once that they came into view or left it, without
    // moving any sparks.
    Step(0.f);
}

void SkinsPanel::RefreshCards(SkinType kind) {
    const auto k = static_cast<size_t>(kind);
    if (k >= pages_.size()) return;
    for (const auto& page : pages_[k])
        for (ItemInShop* card : page) card->Initialize();
}

void SkinsPanel::RefreshTabs(Color used, Color unused) {
    for (size_t i = 0; i < skinTypeButtons_.size(); ++i)
        if (Button* b = skinTypeButtons_[i]) b->color = static_cast<int>(i) == static_cast<int>(currentSkinTypePanel) ? used : unused;
}

ItemInShop* SkinsPanel::Card(SkinType kind, const std::string& name) const {
    const auto k = static_cast<size_t>(kind);
    if (k >= pages_.size()) return nullptr;
    ItemInShop* found = nullptr;
    for (const auto& page : pages_[k])
        for (ItemInShop* card : page)
            if (card->skinItemData.skinName == name) found = card;
    return found;
}

int SkinsPanel::FindUsedPage() const {
    const std::string used = PlayerPrefs::GetString("UsedSkin");
    const ItemInShop* card = Card(GameManager::GetSkinType(used), used);
    if (!card) return 0;
    // A showing index past the pages (a gap in the catalogue's numbering) opens the last one.
    const int count = static_cast<int>(pages_[static_cast<size_t>(card->skinItemData.skinType)].size());
    // Showing index 13 with 6 cards to a page gives 2, the third page. The inner max keeps the
    // upper bound from dropping below 0, which std::clamp does not allow.
    return std::clamp(card->skinItemData.skinShowingIndex / perPage_, 0, std::max(count - 1, 0));
}

void SkinsPanel::Arrow(int direction) {
    // This is -1 for a kind without pages, so a step forward is refused there. At either end the
    // index stays put, but Check still redraws the page.
    const int last = static_cast<int>(pages_[static_cast<size_t>(currentSkinTypePanel)].size()) - 1;
    if (direction == 1 && skinPanelShowingCurrentIndex < last) ++skinPanelShowingCurrentIndex;
    else if (direction == -1 && skinPanelShowingCurrentIndex > 0) --skinPanelShowingCurrentIndex;
    Check(currentSkinTypePanel);
}

void SkinsPanel::Step(float dt) {
    // Goes through the cards of every kind, since those of the tab just left must be told they are
    // hidden. activeInHierarchy counts the parents too: a card with its own flag on is out of view
    // while its container or the panel is off. OnShown and OnHidden are called on every step, not
    // just on a change, so they have to bear repeating.
    for (ItemInShop* card : cards_) {
        if (card->card().backgroundButton->activeInHierarchy()) {
            card->OnShown();
            if (dt > 0.f) card->StepEffects(dt);
        } else {
            card->OnHidden();
        }
    }
}

Widget* SkinsPanel::panel() const { return skinsPanel_; }

bool SkinsPanel::shown() const { return skinsPanel_ && skinsPanel_->activeSelf(); }

// Not while a purchase error holds the close button.
bool SkinsPanel::Back(MenuUIManager& menu) {
    if (exitButton_->interactable) menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::SkinsPanel));
    return true;
}

void SkinsPanel::SetColors(Color panel, Color text) {
    if (skinsPanel_) skinsPanel_->color = panel;
    // The pill goes by the brightness of the panel colour itself: black, with luminance 0, takes
    // the dark pill colour and white, with 1, the usual one.
    if (coinPill_) coinPill_->color = panel.RelativeLuminance() < 0.5f ? look_.darkCoinPillColor : look_.coinPillColor;
    for (Text* t : panelTexts_) t->color = text;
}
