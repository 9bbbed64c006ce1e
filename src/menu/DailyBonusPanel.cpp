/*
 * Offers one card of a run of daily rewards, chosen from the saved day and the time of the last
 * collection. Build makes the empty panel and InitDailyBonusPanel fills it with cards;
 * CheckDailyBonus needs those cards, since their count bounds the day. A tap on a card goes to the
 * menu. Collect saves the time and the next day, which the next check reads.
 */
#include "menu/DailyBonusPanel.h"
#include "game/MatchListener.h"
#include "match/Wallet.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/PlayerPrefs.h"
#include "platform/WallClock.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr float kPanelW = 1500.f, kPanelH = 860.f;
constexpr float kContentW = 1380.f, kContentH = 620.f;
// A portrait window: the panel as wide as a row of four cards with a margin, the line above them
// within it.
constexpr float kNarrowPanelW = 1180.f, kNarrowLineW = 1100.f, kLineW = 1200.f;
}  // namespace

void DailyBonusPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    // Kept because the cards are built later, in InitDailyBonusPanel, from this look.
    look_ = look;
    fadedText_ = look.card.fadedTextColor;
    dailyBonusPanel_ = MenuWidgets::Picture(parent, "dailyBonusPanel", "menu/panel.svg", {kPanelW, kPanelH}, PanelSlide::kHidden);
    dailyBonusPanel_->raycastTarget = true;
    Image* ribbon = MenuWidgets::Picture(*dailyBonusPanel_, "ribbon", "menu/ribbon.svg", {760.f, 150.f}, {0.f, kPanelH / 2.f - 20.f},
                                         look.titleColor);
    Text* title = MenuWidgets::Label(*ribbon, "title", {560.f, 90.f}, {0.f, 10.f}, 64, {1, 1, 1, 1});
    title->outlineColor = {0.45f, 0.22f, 0.f, 0.8f};
    title->outlineWidth = 4.f;
    phrases_.Add(title, "DAILY BONUS");
    Text* line = MenuWidgets::Label(*dailyBonusPanel_, "subtitle", {kLineW, 56.f}, {0.f, 280.f}, 36, {});
    subtitle_ = line;
    phrases_.Add(line, "Come back every day for bigger rewards!");
    panelTexts_.push_back(line);
    dailyBonusContent_ = dailyBonusPanel_->AddChild<Widget>("dailyBonusContent");
    MenuWidgets::Place(*dailyBonusContent_, {0.5f, 0.5f}, {kContentW, kContentH}, {0.f, -60.f});
    dailyBonusPanel_->SetActive(false);
}

// Changes widths alone; the cards stay where they are. Four cards of 250 with three gaps of 24
// take 1072, which fits in 1180.
void DailyBonusPanel::LayOut(bool narrow) {
    if (!dailyBonusPanel_) return;
    dailyBonusPanel_->sizeDelta.x = narrow ? kNarrowPanelW : kPanelW;
    subtitle_->sizeDelta.x = narrow ? kNarrowLineW : kLineW;
}

void DailyBonusPanel::InitDailyBonusPanel(MenuUIManager& menu, const std::vector<int32_t>& prices) {
    // The cards are made once: a later call changes nothing, even with other prices.
    if (!dailyBonusContent_ || !spawnedDailyBonusItems_.empty()) return;
    // Rows of at most five cards, the rows as even as the count allows (seven: four and three).
    const int n = static_cast<int>(prices.size());
    if (n == 0) return;
    // Both divisions round up. Seven prices give 11 / 5 = 2 rows and 8 / 2 = 4 a row; eleven give
    // 3 rows of four, four and three.
    const int rows = (n + 4) / 5;
    const int perRow = (n + rows - 1) / rows;
    const float gap = 24.f;
    const float cardW = std::min(250.f, (kContentW - gap * (perRow - 1)) / perRow);
    // For seven cards the width is 250, and the height is the smaller of 250 * 1.18 = 295 and (620
    // - 24) / 2 = 298, so 295.
    const float cardH = std::min(cardW * 1.18f, (kContentH - gap * (rows - 1)) / rows);
    for (int i = 0; i < n; ++i) {
        const int row = i / perRow, col = i % perRow;
        const int inRow = std::min(perRow, n - row * perRow);
        // Centres each row by its own count. With a pitch of 274, a row of four starts at -411 and
        // a row of three at -274.
        const float x = (static_cast<float>(col) - (inRow - 1) * 0.5f) * (cardW + gap);
        const float y = ((rows - 1) * 0.5f - static_cast<float>(row)) * (cardH + gap);
        auto item = std::make_unique<DailyBonusItem>();
        item->index = i + 1;
        item->price = prices[static_cast<size_t>(i)];
        // The item lives on the heap, so this pointer stays good when the vector grows and moves
        // its owners.
        DailyBonusItem* raw = item.get();
        item->Build(*dailyBonusContent_, {cardW, cardH}, {x, y}, look_.card, [&menu, raw] { menu.CollectDailyBonus(*raw); });
        // SetColors may have run before the cards existed, so they take the current colour and not
        // the look's.
        raw->SetFadedTextColor(fadedText_);
        spawnedDailyBonusItems_.push_back(std::move(item));
    }
}

// With 7 cards, 86399 seconds give 0 and the panel stays closed; 90000 are one day and give the
// saved day; 172800 are two days and give 1. A clock set back by 86400 gives -1 day, so 1 as well.
int32_t DailyBonusPanel::DayToOffer(int32_t currentDayValue, int32_t dayCount, int64_t elapsedSeconds) {
    if (dayCount <= 0) return 0;
    const int64_t days = elapsedSeconds / 86400;  // whole days, truncated toward zero
    if (days == 0) return 0;
    // Collecting the seventh card saves 8, and the clamp brings that back to 7, so the last card
    // repeats.
    if (days == 1) return std::clamp(currentDayValue, 1, dayCount);
    return 1;
}

bool DailyBonusPanel::CheckDailyBonus(const std::string& dayFormat) {
    if (PlayerPrefs::GetInt("CurrentDayValue") == 0) PlayerPrefs::SetInt("CurrentDayValue", 1);
    // A time that cannot be read is as good as none: the run starts again.
    int64_t last = 0;
    if (!WallClock::SecondsFromText(PlayerPrefs::GetString("LastPlayedTime"), last)) {
        // Stored as well as used, so the next check finds a time it can read.
        PlayerPrefs::SetString("LastPlayedTime", kNever);
        WallClock::SecondsFromText(kNever, last);
    }
    const int32_t count = static_cast<int32_t>(spawnedDailyBonusItems_.size());
    const int32_t day = DayToOffer(PlayerPrefs::GetInt("CurrentDayValue"), count, WallClock::NowSeconds() - last);
    if (day == 0) return false;
    // Two days or more away (either way): the run starts again.
    if (day == 1) PlayerPrefs::SetInt("CurrentDayValue", 1);
    for (auto& item : spawnedDailyBonusItems_) {
        // One card at most is active, and those before it carry the tick. When the run starts
        // again at day 1, none does.
        item->active = item->index == day;
        item->collected = item->index < day;
    }
    Redraw(dayFormat);
    return true;
}

void DailyBonusPanel::Collect(const DailyBonusItem& item) {
    // The moment of the tap is saved, so the next day opens 24 hours later and not at midnight.
    PlayerPrefs::SetString("LastPlayedTime", WallClock::ToText(WallClock::Now()));
    PlayerPrefs::SetInt("CurrentDayValue", item.index + 1);
    Wallet::EarnCoins(item.price);
    MatchListener::Get().OnDailyBonusCollected(item.price);
}

void DailyBonusPanel::Redraw(const std::string& dayFormat) {
    for (auto& item : spawnedDailyBonusItems_) item->Initialize(dayFormat);
}

Widget* DailyBonusPanel::panel() const { return dailyBonusPanel_; }

bool DailyBonusPanel::shown() const { return dailyBonusPanel_ && dailyBonusPanel_->activeSelf(); }

// The day's card closes only by collecting it.
bool DailyBonusPanel::Back(MenuUIManager&) { return true; }

void DailyBonusPanel::RefreshTexts(const MenuUIManager& menu) { RefreshTexts(menu.dailyBonusDayTextFormat); }

void DailyBonusPanel::SetColors(Color panel, Color text) {
    if (dailyBonusPanel_) dailyBonusPanel_->color = panel;
    for (Text* t : panelTexts_) t->color = text;
    // A faded card shows the panel through it: at night its texts take the panel's light text.
    const bool night = panel.RelativeLuminance() < 0.5f;
    fadedText_ = night ? text : look_.card.fadedTextColor;
    // The active card keeps its own text colour; the new one is stored for when it fades.
    for (auto& item : spawnedDailyBonusItems_) item->SetFadedTextColor(fadedText_);
}

void DailyBonusPanel::RefreshTexts(const std::string& dayFormat) {
    phrases_.Refresh();
    // The card texts are not among `phrases_`, so they are written again here.
    Redraw(dayFormat);
}
