/*
 * Lays out the font shop, makes one card for each font record and shows the cards a page at a
 * time. Build comes first, since Init puts its cards in the content widget and gives them the
 * close button made there. Init sorts the records and cuts the cards into pages_. From then on an
 * arrow only moves fontPanelShowingCurrentIndex, and Check turns that index into shown and hidden
 * cards and the page text.
 */
#include "menu/FontsPanel.h"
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
#include <algorithm>

void FontsPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    // Kept because Init needs the card look later and SetColors picks between the two pill
    // colours.
    look_ = look;
    fontsPanel_ = MenuWidgets::Picture(parent, "fontsPanel", "menu/panel.svg", {1640.f, 860.f}, PanelSlide::kHidden);
    fontsPanel_->raycastTarget = true;
    Widget& p = *fontsPanel_;
    Text* title = MenuWidgets::Label(p, "title", {700.f, 100.f}, {0.f, 355.f}, 64, {});
    phrases_.Add(title, "FONTS");
    panelTexts_.push_back(title);
    exitButton_ = MenuWidgets::CloseButton(p, look.closeButtonColor, {730.f, 355.f}, [&menu] {
        menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::FontsPanel));
    });
    // Between the title and the close button.
    Image* coinPill = coinPill_ = coins_.Build(p, "coinBalance", {500.f, 355.f}, look.coinPillColor, look.coinTextColor);
    Button* freeCoins = FreeCoinButton::Build(menu, p, {-640.f, 355.f}, look.freeCoinButtonColor, {1, 1, 1, 1}, phrases_);
    fontsPanelContent_ = p.AddChild<Widget>("fontsPanelContent");
    MenuWidgets::Place(*fontsPanelContent_, {0.5f, 0.5f}, {1400.f, 460.f}, {0.f, -10.f});
    Button* arrows[2] = {nullptr, nullptr};
    // dir is both the side and the step: -1 puts the arrow at x = -745 and passes -1 to
    // ClickFontsPanelArrow, and 1 mirrors it.
    for (int dir : {-1, 1}) {
        Button* arrow = MenuWidgets::MakeButton(p, "FontsPanelArrowButton/" + std::to_string(dir), "menu_round",
                                                look.arrowColor, {100.f, 100.f}, {dir * 745.f, -10.f}, 0, {},
                                                [&menu, dir] { menu.ClickFontsPanelArrow(dir); });
        MenuWidgets::Picture(*arrow, "icon", dir < 0 ? "icon_arrow_left" : "icon_arrow_right", {52.f, 52.f},
                             {dir * 2.f, 3.f});
        arrows[dir < 0 ? 0 : 1] = arrow;
    }
    pageText_ = MenuWidgets::Label(p, "pageText", {300.f, 60.f}, {0.f, -350.f}, 40, {});
    panelTexts_.push_back(pageText_);
    // LayOut works through frame_, so the frame gets its widgets only here, once they all exist.
    frame_.Set(fontsPanel_, exitButton_, coinPill, freeCoins, arrows[0], arrows[1], pageText_);
    fontsPanel_->SetActive(false);
}

// Call it once, after Build: it adds to pages_ without emptying it first.
void FontsPanel::Init(MenuUIManager& menu, const std::vector<FontItemData>& datas, int perPage) {
    // At least 1, because the paging loop below steps by this value and FindUsedPage divides by
    // it.
    perPage_ = std::max(perPage, 1);
    std::vector<FontItemData> sorted = datas;
    std::stable_sort(sorted.begin(), sorted.end(), [](const FontItemData& a, const FontItemData& b) {
        return a.fontShowingIndex < b.fontShowingIndex;
    });
    std::vector<ItemInShop*> cards;
    for (const FontItemData& record : sorted) {
        GameObject* go = menu.scene().CreateObject(record.fontName, menu.transform());
        auto* item = go->AddComponent<ItemInShop>();
        item->itemType = ItemInShop::ItemType::Font;
        item->fontItemData = record;
        item->buyDefaultColor = menu.buyDefaultColor;
        item->buyErrorColor = menu.buyErrorColor;
        item->panelExitButton = exitButton_;
        item->BuildCard(*fontsPanelContent_, look_.card);
        // SetColors may have run before there were cards; textColor_ holds its last colour, or the
        // default.
        item->card().SetTextColor(textColor_);
        cards.push_back(item);
    }
    // Seven cards at three a page give the ranges 0-2, 3-5 and 6 alone; card 4 then takes place 1
    // on the second page.
    for (size_t at = 0; at < cards.size(); at += static_cast<size_t>(perPage_)) {
        const size_t end = std::min(cards.size(), at + static_cast<size_t>(perPage_));
        pages_.emplace_back(cards.begin() + static_cast<std::ptrdiff_t>(at), cards.begin() + static_cast<std::ptrdiff_t>(end));
        for (size_t i = at; i < end; ++i)
            ShopCard::PlaceOnPage(*cards[i]->card().backgroundButton, static_cast<int>(i - at), perPage_);
    }
    Check();
}

void FontsPanel::Check() {
    for (size_t i = 0; i < pages_.size(); ++i)
        for (ItemInShop* card : pages_[i]) {
            card->card().backgroundButton->SetActive(static_cast<int>(i) == fontPanelShowingCurrentIndex);
            card->Initialize();
        }
    // A purchase error can hold the close button, and Back does nothing while it is held; each
    // Check releases it.
    if (exitButton_) exitButton_->interactable = true;
    if (pageText_) {
        // Counting at least one page makes an empty shop read "1 / 1". Otherwise index 2 of five
        // pages reads "3 / 5".
        const size_t count = std::max<size_t>(pages_.size(), 1);
        pageText_->text = std::to_string(std::min<size_t>(static_cast<size_t>(std::max(fontPanelShowingCurrentIndex, 0)), count - 1) + 1) +
                          " / " + std::to_string(count);
    }
}

// Unlike Check, this leaves the shown page and the close button as they are.
void FontsPanel::RefreshCards() {
    for (const auto& page : pages_)
        for (ItemInShop* card : page) card->Initialize();
}

ItemInShop* FontsPanel::Card(const std::string& name) const {
    ItemInShop* found = nullptr;
    for (const auto& page : pages_)
        for (ItemInShop* card : page)
            if (card->fontItemData.fontName == name) found = card;
    return found;
}

// Only works out the page; the index stays as it was. Showing index 7 at three a page gives page
// 2, counted from 0.
int FontsPanel::FindUsedPage() const {
    const ItemInShop* card = Card(PlayerPrefs::GetString("UsedFont"));
    if (!card || pages_.empty()) return 0;
    // A showing index past the pages (a gap in the catalogue's numbering) opens the last one.
    return std::clamp(card->fontItemData.fontShowingIndex / perPage_, 0, static_cast<int>(pages_.size()) - 1);
}

void FontsPanel::Arrow(int direction) {
    // With no pages this is -1, so neither branch moves the index. The arrows stop at both ends
    // and do not wrap round.
    const int last = static_cast<int>(pages_.size()) - 1;
    if (direction == 1 && fontPanelShowingCurrentIndex < last) ++fontPanelShowingCurrentIndex;
    else if (direction == -1 && fontPanelShowingCurrentIndex > 0) --fontPanelShowingCurrentIndex;
    Check();
}

Widget* FontsPanel::panel() const { return fontsPanel_; }

bool FontsPanel::shown() const { return fontsPanel_ && fontsPanel_->activeSelf(); }

// Not while a purchase error holds the close button.
bool FontsPanel::Back(MenuUIManager& menu) {
    if (exitButton_->interactable) menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::FontsPanel));
    return true;
}

void FontsPanel::SetColors(Color panel, Color text) {
    if (fontsPanel_) fontsPanel_->color = panel;
    // A panel with a luminance under 0.5 counts as dark and gets the lighter pill.
    if (coinPill_) coinPill_->color = panel.RelativeLuminance() < 0.5f ? look_.darkCoinPillColor : look_.coinPillColor;
    textColor_ = text;
    for (Text* t : panelTexts_) t->color = text;
    for (const auto& page : pages_)
        for (ItemInShop* card : page) card->card().SetTextColor(text);
}
