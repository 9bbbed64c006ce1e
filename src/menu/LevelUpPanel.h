#pragma once
#include "menu/MenuPanel.h"
#include "game/FontItemData.h"
#include "menu/PhraseLabels.h"
#include "game/SkinItemData.h"
#include "menu/UnlockedItem.h"
#include "platform/Color.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Button;
class Image;
class MenuUIManager;
class Text;
class Time;
class Widget;

// The card of a new level: the level reached, the coins it pays (70 a level number) and up to
// four skins and four fonts it unlocks. Several levels gained at once show one after another.
class LevelUpPanel : public MenuPanel {
public:
    struct Look {
        UnlockedItem::Look item;
        Color titleColor{0.2f, 0.78f, 0.35f, 1.f};
        Color badgeColor{1.f, 0.72f, 0.1f, 1.f};
        Color okButtonColor{0.2f, 0.78f, 0.35f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
    };
    static constexpr int kSlots = 4;

    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    // The four skin cards and the four font cards, hidden (first start).
    void InitLevelUpPanelUnlockedSkins();
    void InitLevelUpPanelUnlockedFonts();
    // Shows level `level` (from 1) and the coins it paid.
    void ShowLevel(int32_t level, int32_t reward);
    // The skins and fonts whose required level is `level`, at most four each, drawn and shown.
    void CheckLevelUpPanelUnlockedSkins(int32_t level, const std::vector<SkinItemData>& classic,
                                        const std::vector<SkinItemData>& moving, const std::vector<SkinItemData>& special);
    void CheckLevelUpPanelUnlockedFonts(int32_t level, const std::vector<FontItemData>& fonts);
    void ShowExitButton(bool show);
    // Puts the panel away at once, below the screen.
    void Hide();
    // Starts a blink on every shown moving skin.
    void CheckEyeAnimation(MenuUIManager& menu, const Time* time);

    // Coins for reaching level `level` (from 1).
    static int32_t Reward(int32_t level) { return level * 70; }
    // The unlocked skins at `level`, in catalogue order: classic, then moving, then special (the
    // other kinds are never listed), at most four.
    static std::vector<const SkinItemData*> UnlockedSkins(int32_t level, const std::vector<SkinItemData>& classic,
                                                          const std::vector<SkinItemData>& moving,
                                                          const std::vector<SkinItemData>& special);
    static std::vector<const FontItemData*> UnlockedFonts(int32_t level, const std::vector<FontItemData>& fonts);

    Widget* panel() const override;
    bool shown() const override;
    bool exitShown() const;
    const std::array<UnlockedItem, kSlots>& skinItems() const { return spawnedUnlockedSkinItems_; }
    const std::array<UnlockedItem, kSlots>& fontItems() const { return spawnedUnlockedFontItems_; }
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const MenuUIManager&) override { phrases_.Refresh(); }
    bool Back(MenuUIManager& menu) override;

private:
    void Layout();
    Image* levelUpPanel_ = nullptr;
    Text* levelUPValueText_ = nullptr;
    Text* levelUPEarnedCoinValueText_ = nullptr;
    Button* levelUpPanelExitButton_ = nullptr;
    Widget* unlockedSkinContent_ = nullptr;
    Widget* unlockedFontContent_ = nullptr;
    Text* unlockedTitle_ = nullptr;
    Look look_;
    Color cardColor_{}, textColor_{};  // of the cards, by the display mode
    bool slotsBuilt_[2] = {false, false};
    std::array<UnlockedItem, kSlots> spawnedUnlockedSkinItems_;
    std::array<UnlockedItem, kSlots> spawnedUnlockedFontItems_;
    std::vector<Text*> panelTexts_;
    PhraseLabels phrases_;
};
