/*
 * Builds one reusable card for a reached level and fills its fixed slots with the skins and fonts
 * that level unlocks. Build comes first, then the two Init methods make the slots; until then the
 * Check methods have nothing to show items in. ShowLevel sets the figures, and each Check method
 * hides its old items, fills in the new ones and ends in Layout, which recentres both rows. The
 * card and text colours last set are kept in members, so slots made after SetColors still get
 * them.
 */
#include "menu/LevelUpPanel.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kSlot = 150.f, kSlotGap = 20.f;
}  // namespace

void LevelUpPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    look_ = look;
    // These are the starting colours; SetColors replaces them, and the Init methods read whichever
    // are current.
    cardColor_ = look.item.cardColor;
    textColor_ = look.item.textColor;
    levelUpPanel_ = MenuWidgets::Picture(parent, "levelUpPanel", "menu/panel.svg", {1100.f, 900.f}, PanelSlide::kHidden);
    levelUpPanel_->raycastTarget = true;
    Widget& p = *levelUpPanel_;
    Image* ribbon = MenuWidgets::Picture(p, "ribbon", "menu/ribbon.svg", {680.f, 140.f}, {0.f, 430.f}, look.titleColor);
    Text* title = MenuWidgets::Label(*ribbon, "title", {520.f, 84.f}, {0.f, 10.f}, 60, {1, 1, 1, 1});
    title->outlineColor = {0.f, 0.3f, 0.08f, 0.6f};
    title->outlineWidth = 4.f;
    phrases_.Add(title, "LEVEL UP!");
    // The new level in a badge, and what it paid beside the coin.
    Image* badge = MenuWidgets::Picture(p, "levelBadge", "menu_badge", {190.f, 190.f}, {-170.f, 240.f}, look.badgeColor);
    levelUPValueText_ = MenuWidgets::Label(*badge, "levelUPValueText", {150.f, 110.f}, {0.f, 4.f}, 84, {1, 1, 1, 1});
    levelUPValueText_->outlineColor = {0.4f, 0.2f, 0.f, 0.7f};
    levelUPValueText_->outlineWidth = 4.f;
    MenuWidgets::Picture(p, "coinIcon", "icon_coin", {96.f, 96.f}, {40.f, 240.f});
    levelUPEarnedCoinValueText_ = MenuWidgets::Label(p, "levelUPEarnedCoinValueText", {260.f, 90.f}, {230.f, 240.f}, 66, {});
    levelUPEarnedCoinValueText_->alignment = Text::Align::Left;
    panelTexts_.push_back(levelUPEarnedCoinValueText_);
    unlockedTitle_ = MenuWidgets::Label(p, "unlockedText", {900.f, 56.f}, {0.f, 100.f}, 38, {});
    phrases_.Add(unlockedTitle_, "NEW UNLOCKS");
    panelTexts_.push_back(unlockedTitle_);
    unlockedSkinContent_ = p.AddChild<Widget>("unlockedSkinContent");
    // Each row is as wide as four slots with their gaps, 4 * 170 = 680. The heights given here are
    // those for two filled rows; Layout moves them when one is empty.
    MenuWidgets::Place(*unlockedSkinContent_, {0.5f, 0.5f}, {kSlots * (kSlot + kSlotGap), kSlot * 1.1f}, {0.f, -20.f});
    unlockedFontContent_ = p.AddChild<Widget>("unlockedFontContent");
    MenuWidgets::Place(*unlockedFontContent_, {0.5f, 0.5f}, {kSlots * (kSlot + kSlotGap), kSlot * 1.1f}, {0.f, -200.f});
    levelUpPanelExitButton_ = MenuWidgets::MakeButton(p, "ExitButton", "menu/button.svg", look.okButtonColor, {340.f, 120.f},
                                                      {0.f, -360.f}, 50, look.buttonTextColor, [&menu] {
                                                          menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::LevelUpPanel));
                                                      });
    phrases_.Add(MenuWidgets::LabelOf(*levelUpPanelExitButton_), "OK");
    levelUpPanel_->SetActive(false);
}

void LevelUpPanel::InitLevelUpPanelUnlockedSkins() {
    // The slots are made once, and only after Build has made the row that holds them. A repeated
    // call returns here instead of building the same items a second time.
    if (!unlockedSkinContent_ || slotsBuilt_[0]) return;
    slotsBuilt_[0] = true;
    for (int i = 0; i < kSlots; ++i)
        spawnedUnlockedSkinItems_[static_cast<size_t>(i)].Build(*unlockedSkinContent_, "UnlockedSkinItemButton" + std::to_string(i),
                                                                UnlockedItem::ItemType::Skin, kSlot, {}, look_.item);
    // The slots were just built from the look, which may be older than the last SetColors, so the
    // current colours are put on top.
    for (UnlockedItem& i : spawnedUnlockedSkinItems_) i.SetColors(cardColor_, textColor_);
}

void LevelUpPanel::InitLevelUpPanelUnlockedFonts() {
    if (!unlockedFontContent_ || slotsBuilt_[1]) return;
    // The fonts have their own flag, index 1, so either row can be built without the other.
    slotsBuilt_[1] = true;
    for (int i = 0; i < kSlots; ++i)
        spawnedUnlockedFontItems_[static_cast<size_t>(i)].Build(*unlockedFontContent_, "UnlockedFontItemButton" + std::to_string(i),
                                                                UnlockedItem::ItemType::Font, kSlot, {}, look_.item);
    for (UnlockedItem& i : spawnedUnlockedFontItems_) i.SetColors(cardColor_, textColor_);
}

void LevelUpPanel::ShowLevel(int32_t level, int32_t reward) {
    // One test covers the labels too, since Build makes them together with the panel.
    if (!levelUpPanel_) return;
    levelUPValueText_->text = std::to_string(level);
    levelUPEarnedCoinValueText_->text = "+" + std::to_string(reward);
}

std::vector<const SkinItemData*> LevelUpPanel::UnlockedSkins(int32_t level, const std::vector<SkinItemData>& classic,
                                                             const std::vector<SkinItemData>& moving,
                                                             const std::vector<SkinItemData>& special) {
    // The result points into the caller's lists and holds only while those lists live unchanged.
    // The Check methods use the pointers before they return.
    std::vector<const SkinItemData*> out;
    // List order decides who gets a slot when more than four match: with three classic, two moving
    // and one special skin at this level, the result is the three classic ones and the first
    // moving one. The rest are dropped without notice.
    for (const auto* list : {&classic, &moving, &special})
        for (const SkinItemData& s : *list)
            if (s.requiredLevel == level && out.size() < kSlots) out.push_back(&s);
    return out;
}

std::vector<const FontItemData*> LevelUpPanel::UnlockedFonts(int32_t level, const std::vector<FontItemData>& fonts) {
    std::vector<const FontItemData*> out;
    // The same limit applies here: of five fonts at this level the first four in the list are
    // kept.
    for (const FontItemData& f : fonts)
        if (f.requiredLevel == level && out.size() < kSlots) out.push_back(&f);
    return out;
}

void LevelUpPanel::CheckLevelUpPanelUnlockedSkins(int32_t level, const std::vector<SkinItemData>& classic,
                                                  const std::vector<SkinItemData>& moving,
                                                  const std::vector<SkinItemData>& special) {
    // All slots are hidden first, because an earlier level may have filled more of them and Layout
    // counts whatever is still shown.
    for (UnlockedItem& item : spawnedUnlockedSkinItems_) item.Show(false);
    const auto skins = UnlockedSkins(level, classic, moving, special);
    // The index stays inside the array because UnlockedSkins returns at most kSlots entries. The
    // flag skips the loop while the slots are unbuilt.
    for (size_t i = 0; i < skins.size() && slotsBuilt_[0]; ++i) {
        UnlockedItem& item = spawnedUnlockedSkinItems_[i];
        item.skinItemData = *skins[i];
        item.Initialize();
        item.Show(true);
    }
    Layout();
}

void LevelUpPanel::CheckLevelUpPanelUnlockedFonts(int32_t level, const std::vector<FontItemData>& fonts) {
    for (UnlockedItem& item : spawnedUnlockedFontItems_) item.Show(false);
    const auto list = UnlockedFonts(level, fonts);
    for (size_t i = 0; i < list.size() && slotsBuilt_[1]; ++i) {
        UnlockedItem& item = spawnedUnlockedFontItems_[i];
        item.fontItemData = *list[i];
        item.Initialize();
        item.Show(true);
    }
    // Layout runs for both rows, not just the fonts: skins standing alone at -110 move up to -20
    // once a font appears below them.
    Layout();
}

void LevelUpPanel::Layout() {
    // The shown cards of each row centred; a row with none gives its room to the other.
    int counts[2] = {0, 0};
    for (const UnlockedItem& i : spawnedUnlockedSkinItems_) counts[0] += i.shown();
    for (const UnlockedItem& i : spawnedUnlockedFontItems_) counts[1] += i.shown();
    auto place = [](std::array<UnlockedItem, kSlots>& items, int n) {
        int k = 0;
        for (UnlockedItem& i : items) {
            if (!i.shown()) continue;
            // Positions count only the shown cards, spread evenly about the row's middle at a
            // pitch of 170. Three cards land at -170, 0 and 170, four at -255, -85, 85 and 255.
            i.card()->anchoredPosition = {(static_cast<float>(k) - (n - 1) * 0.5f) * (kSlot + kSlotGap), 0.f};
            ++k;
        }
    };
    place(spawnedUnlockedSkinItems_, counts[0]);
    place(spawnedUnlockedFontItems_, counts[1]);
    const bool both = counts[0] > 0 && counts[1] > 0;
    // A row on its own takes -110, midway between the two places used when both are filled. The
    // empty row gets the same value, but nothing in it shows.
    unlockedSkinContent_->anchoredPosition.y = both ? -20.f : -110.f;
    unlockedFontContent_->anchoredPosition.y = both ? -200.f : -110.f;
    // A level that unlocks nothing shows no heading either.
    unlockedTitle_->SetActive(counts[0] + counts[1] > 0);
}

void LevelUpPanel::ShowExitButton(bool show) {
    if (levelUpPanelExitButton_) levelUpPanelExitButton_->SetActive(show);
}

void LevelUpPanel::Hide() {
    if (!levelUpPanel_) return;
    levelUpPanel_->SetActive(false);
    // No slide runs here, so the off-screen position Build started from is put back by hand.
    levelUpPanel_->anchoredPosition = PanelSlide::kHidden;
    for (UnlockedItem& i : spawnedUnlockedSkinItems_) i.Show(false);
}

void LevelUpPanel::CheckEyeAnimation(MenuUIManager& menu, const Time* time) {
    if (!shown()) return;
    for (UnlockedItem& i : spawnedUnlockedSkinItems_)
        if (i.blinks()) menu.StartCoroutine(i.EyeAnimation(time));
}

Widget* LevelUpPanel::panel() const { return levelUpPanel_; }

bool LevelUpPanel::shown() const { return levelUpPanel_ && levelUpPanel_->activeSelf(); }

// While more levels follow, the card closes by itself and holds the key meanwhile.
bool LevelUpPanel::Back(MenuUIManager& menu) {
    // ShowExitButton thus decides what the key does: with the button hidden the press closes
    // nothing, yet the method still returns true.
    if (exitShown()) menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::LevelUpPanel));
    return true;
}

bool LevelUpPanel::exitShown() const { return levelUpPanelExitButton_ && levelUpPanelExitButton_->activeSelf(); }

void LevelUpPanel::SetColors(Color panel, Color text) {
    if (levelUpPanel_) levelUpPanel_->color = panel;
    // The ribbon title and the badge number are not in this list, so they keep their white in
    // every display mode.
    for (Text* t : panelTexts_) t->color = text;
    // The cards stand a little off the panel: a cool tint on a light one, lighter on a dark one.
    const bool light = panel.r + panel.g + panel.b > 1.5f;
    cardColor_ = light ? look_.item.cardColor : Color{panel.r + 0.09f, panel.g + 0.09f, panel.b + 0.11f, 1.f};
    textColor_ = text;
    // Hidden slots are recoloured as well, so they are right when a later level shows them.
    for (auto* items : {&spawnedUnlockedSkinItems_, &spawnedUnlockedFontItems_})
        for (UnlockedItem& i : *items) i.SetColors(cardColor_, textColor_);
}
