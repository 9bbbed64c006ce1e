#pragma once
#include "menu/MenuPanel.h"
#include "menu/DailyBonusItem.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Image;
class MenuUIManager;
class Text;
class Widget;

// The daily bonus: a run of day cards, one of which can be collected once a day. Collections one
// day apart walk along the run (the last card repeats); a longer gap, or a clock set back by a
// day or more, starts it again at the first card.
class DailyBonusPanel : public MenuPanel {
public:
    struct Look {
        DailyBonusItem::Look card;
        Color titleColor{1.f, 0.72f, 0.1f, 1.f};
    };
    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    // The day cards, one per price, named "Day1" ... (first start).
    void InitDailyBonusPanel(MenuUIManager& menu, const std::vector<int32_t>& prices);
    // Reads the saved run (writing its first values when missing) and picks the card to offer
    // now: true when the panel should open, with every card redrawn and only that one active.
    bool CheckDailyBonus(const std::string& dayFormat);
    // Pays a card: saved time, next day, coins.
    void Collect(const DailyBonusItem& item);

    // The card to offer: 0 when the panel stays closed (less than a whole day since the last
    // collection), else a day from 1. Whole days of `elapsedSeconds` count, truncated toward 0.
    static int32_t DayToOffer(int32_t currentDayValue, int32_t dayCount, int64_t elapsedSeconds);

    Widget* panel() const override;
    bool shown() const override;
    const std::vector<std::unique_ptr<DailyBonusItem>>& items() const { return spawnedDailyBonusItems_; }
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const std::string& dayFormat);
    void RefreshTexts(const MenuUIManager& menu) override;
    bool Back(MenuUIManager& menu) override;

    static constexpr const char* kNever = "0001-01-01T00:00:00";  // "never collected"

    // Narrows the panel for a portrait window, or widens it back.
    void LayOut(bool narrow);

private:
    void Redraw(const std::string& dayFormat);
    Image* dailyBonusPanel_ = nullptr;
    Widget* dailyBonusContent_ = nullptr;
    Text* subtitle_ = nullptr;
    Look look_;
    Color fadedText_{};  // the faded cards' text colour in the current display mode
    std::vector<std::unique_ptr<DailyBonusItem>> spawnedDailyBonusItems_;
    std::vector<Text*> panelTexts_;
    PhraseLabels phrases_;
};
