/*
 * Builds the end-of-match card, fills it with a result and animates the XP bar. Build() must run
 * before the other calls that touch widgets; Fill() then writes the values and places the buttons,
 * and OfferContinue() decides which continue buttons appear. The XP bar has its own path:
 * CheckLevelBar() sets it from the stored XP, and XPAnimation() moves it on from the value it
 * finds there. The stored XP and highest score are kept in PlayerPrefs, while labels_ ties each
 * translated text to its phrase.
 */
#include "hud/StatisticPanel.h"
#include "hud/InGameUIManager.h"
#include "hud/PanelSlider.h"
#include "platform/Localization.h"
#include "platform/Mathf.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayout.h"
#include <cmath>
#include <cstdio>

namespace {
constexpr float kWidth = 900.f;
constexpr float kRow = 85.f;

// Shared text style; size and anchors are left to the caller, since some labels are stacked and
// others stretch over a parent.
Text* Label(Widget& parent, const std::string& name, Text::Align align, int size, Color color) {
    auto* t = parent.AddChild<Text>(name);
    t->alignment = align;
    t->fontSize = size;
    t->color = color;
    t->outlineColor = {0.f, 0.f, 0.f, 0.35f};
    t->outlineWidth = 2.f;
    t->bestFit = true;
    return t;
}

// A row of the card: the label on the left, the value on the right.
Text* Row(Widget& layout, const std::string& name, const StatisticPanel::Look& look,
          std::vector<std::pair<Text*, std::string>>& labels, const char* phrase) {
    auto* row = layout.AddChild<Widget>(name + "Row");
    row->sizeDelta = {kWidth - 120.f, kRow};
    Text* label = Label(*row, name + "Label", Text::Align::Left, 40, look.labelColor);
    label->anchorMin = {0.f, 0.f};
    // The two halves overlap on purpose of space: in a row 780 wide the label may reach 468 and
    // the value may start at 312, which works because they align to opposite sides.
    label->anchorMax = {0.6f, 1.f};
    label->sizeDelta = {0.f, 0.f};
    label->pivot = {0.f, 0.5f};
    // Only the label is recorded for translation; the value is returned, and Fill() writes it.
    labels.push_back({label, phrase});
    Text* value = Label(*row, name, Text::Align::Right, 48, look.textColor);
    value->anchorMin = {0.4f, 0.f};
    value->anchorMax = {1.f, 1.f};
    value->sizeDelta = {0.f, 0.f};
    value->pivot = {1.f, 0.5f};
    return value;
}

// The anchors set here are a starting point: Fill() moves the buttons to anchors at the top edge,
// because it works out their place from the card's laid-out height.
Button* PanelButton(Widget& parent, const std::string& name, Color color, float width,
                    std::vector<std::pair<Text*, std::string>>& labels, const char* phrase) {
    auto* b = parent.AddChild<Button>(name);
    b->anchorMin = b->anchorMax = {0.5f, 0.f};
    b->pivot = {0.5f, 0.f};
    b->sizeDelta = {width, 70.f};
    b->color = color;
    Text* t = Label(*b, "Text", Text::Align::Center, 40, {1, 1, 1, 1});
    t->anchorMin = {0.f, 0.f};
    t->anchorMax = {1.f, 1.f};
    t->sizeDelta = {-24.f, 0.f};
    labels.push_back({t, phrase});
    return b;
}
}

void StatisticPanel::Build(InGameUIManager& ui, Widget& parent, const Look& look) {
    playerStatisticPanel_ = parent.AddChild<Widget>("playerStatisticPanel");
    playerStatisticPanel_->pivot = {0.5f, 0.5f};
    playerStatisticPanel_->sizeDelta = {kWidth, 890.f};
    auto* layout = playerStatisticPanel_->AddChild<VerticalLayout>("playerStatisticPanelBackgroundLayout");
    playerStatisticPanelBackgroundLayout_ = layout;
    layout->anchorMin = layout->anchorMax = {0.5f, 1.f};
    layout->pivot = {0.5f, 1.f};
    layout->sizeDelta = {kWidth, 0.f};
    layout->color = look.cardColor;
    layout->paddingTop = 30.f;
    layout->spacing = 10.f;

    Text* title = Label(*layout, "playerStatisticPanelTitle", Text::Align::Center, 64, look.accentColor);
    title->sizeDelta = {kWidth - 80.f, 90.f};
    labels_.push_back({title, "Game Over"});
    playerStatisticPanelBattleRoyalePosition_ =
        Label(*layout, "playerStatisticPanelBattleRoyalePosition", Text::Align::Center, 40, look.accentColor);
    playerStatisticPanelBattleRoyalePosition_->sizeDelta = {kWidth - 80.f, 40.f};
    playerStatisticPanelScoreText_ = Row(*layout, "playerStatisticPanelScoreText", look, labels_, "Score");
    playerStatisticPanelTotalKillsText_ = Row(*layout, "playerStatisticPanelTotalKillsText", look, labels_, "Kills");
    playerStatisticPanelTimeAliveText_ = Row(*layout, "playerStatisticPanelTimeAliveText", look, labels_, "Time Alive");
    playerStatisticPanelEarnedCoinText_ = Row(*layout, "playerStatisticPanelEarnedCoinText", look, labels_, "Coins");
    // A child of the panel, not of the layout, so showing or hiding the mark does not shift the
    // rows.
    playerStatisticPanelNewRecordText_ =
        Label(*playerStatisticPanel_, "playerStatisticPanelNewRecordText", Text::Align::Center, 34, look.accentColor);
    playerStatisticPanelNewRecordText_->anchorMin = playerStatisticPanelNewRecordText_->anchorMax = {1.f, 1.f};
    playerStatisticPanelNewRecordText_->anchoredPosition = {-150.f, -40.f};
    playerStatisticPanelNewRecordText_->sizeDelta = {240.f, 50.f};
    labels_.push_back({playerStatisticPanelNewRecordText_, "New Record!"});

    // The level block sits below the rows at a place set per mode.
    playerStatisticPanelLevelPanel_ = playerStatisticPanel_->AddChild<Widget>("playerStatisticPanelLevelPanel");
    playerStatisticPanelLevelPanel_->anchorMin = playerStatisticPanelLevelPanel_->anchorMax = {0.5f, 1.f};
    playerStatisticPanelLevelPanel_->pivot = {0.5f, 0.5f};
    playerStatisticPanelLevelPanel_->sizeDelta = {kWidth - 120.f, 60.f};
    playerStatisticPanelLevelValueText_ =
        Label(*playerStatisticPanelLevelPanel_, "playerStatisticPanelLevelValueText", Text::Align::Center, 40, look.textColor);
    playerStatisticPanelLevelValueText_->anchorMin = {0.f, 0.f};
    playerStatisticPanelLevelValueText_->anchorMax = {0.f, 1.f};
    playerStatisticPanelLevelValueText_->pivot = {0.f, 0.5f};
    playerStatisticPanelLevelValueText_->sizeDelta = {90.f, 0.f};
    playerStatisticPanelXPSlider_ = playerStatisticPanelLevelPanel_->AddChild<Slider>("playerStatisticPanelXPSlider");
    playerStatisticPanelXPSlider_->anchorMin = {0.f, 0.5f};
    playerStatisticPanelXPSlider_->anchorMax = {1.f, 0.5f};
    playerStatisticPanelXPSlider_->pivot = {1.f, 0.5f};
    playerStatisticPanelXPSlider_->anchoredPosition = {0.f, 0.f};
    // The bar is 110 narrower than its 780-wide block and held to the right edge, so it starts at
    // 110. The level number takes the first 90, which leaves a gap of 20.
    playerStatisticPanelXPSlider_->sizeDelta = {-110.f, 30.f};
    playerStatisticPanelXPSlider_->color = look.barBackColor;
    playerStatisticPanelXPSlider_->fillRect()->color = look.barFillColor;

    // The way on, at the foot of the card: continue offers above the way back to the menu.
    exitButton_ = PanelButton(*layout, "PlayerStatisticPanelExitButton/0", look.buttonColor, 420.f, labels_, "Menu");
    playerStatisticPanelVideoAdsButton_ =
        PanelButton(*layout, "playerStatisticPanelVideoAdsButton", look.continueColor, 380.f, labels_, "Watch & Continue");
    coinContinueButton_ =
        PanelButton(*layout, "PlayerStatisticPanelCoinAdsButton", look.continueColor, 380.f, labels_, "Continue: 1000");
    for (Button* b : {exitButton_, playerStatisticPanelVideoAdsButton_, coinContinueButton_}) {
        // Buttons are placed from the card's foot by hand, outside the stacked rows.
        b->SetActive(false);
    }
    // The handlers hold `ui` by reference, so it must outlive these buttons.
    exitButton_->onClick = [&ui] { ui.ClickPlayerStatisticPanelExitButton(false); };
    playerStatisticPanelVideoAdsButton_->onClick = [&ui] { ui.ClickPlayerStatisticPanelVideoAdsButton(); };
    coinContinueButton_->onClick = [&ui] { ui.ClickPlayerStatisticPanelCoinAdsButton(); };
    // Comes after the last entry has gone into labels_, since a label added later would stay
    // without its text.
    Relabel();
    PanelSlider::Park(*playerStatisticPanel_);
    playerStatisticPanel_->SetActive(false);
}

void StatisticPanel::Relabel() {
    // The phrase is kept beside the widget, so this can run again after a change of language.
    for (auto& [text, phrase] : labels_) text->text = Localization::Get(phrase);
}

bool StatisticPanel::shown() const { return playerStatisticPanel_ && playerStatisticPanel_->activeSelf(); }

// Fractions are cut off, not rounded: 3725.9 seconds gives 1 hour, 2 minutes and 5 seconds,
// "01:02:05". The hours wrap at 24, so a full day reads "00:00:00".
std::string StatisticPanel::TimeText(float t) {
    const int h = static_cast<int>(std::fmod(t / 3600.f, 24.f));
    const int m = static_cast<int>(std::fmod(t / 60.f, 60.f));
    const int s = static_cast<int>(std::fmod(t, 60.f));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

void StatisticPanel::Fill(const Result& r, GameMode mode) {
    const bool br = mode == GameMode::BattleRoyale;
    // The padding is the room under the rows for the level block and the buttons; outside battle
    // royale it must also hold the continue buttons.
    playerStatisticPanelBackgroundLayout_->paddingBottom = br ? 200.f : 390.f;
    playerStatisticPanelBattleRoyalePosition_->SetActive(br);
    if (br) playerStatisticPanelBattleRoyalePosition_->text = "# " + std::to_string(r.battleRoyalePos);
    // Battle royale has one more line above the rows, 40 high plus 10 of spacing, so the level
    // block moves down by the same 50.
    playerStatisticPanelLevelPanel_->anchoredPosition = {playerStatisticPanelLevelPanel_->anchoredPosition.x, br ? -630.f : -580.f};
    playerStatisticPanelScoreText_->text = std::to_string(r.score);
    playerStatisticPanelTotalKillsText_->text = std::to_string(r.totalKills);
    playerStatisticPanelEarnedCoinText_->text = std::to_string(r.earnedCoin);
    playerStatisticPanelTimeAliveText_->text = TimeText(r.timeAlive);
    // An equal score is no record. The new best is stored at once, so a second Fill() with the
    // same result would hide the mark again.
    if (PlayerPrefs::GetInt("HighestScore") < r.score) {
        PlayerPrefs::SetInt("HighestScore", r.score);
        playerStatisticPanelNewRecordText_->SetActive(true);
    } else {
        playerStatisticPanelNewRecordText_->SetActive(false);
    }
    // The buttons are not stacked: lay the rows out first, then hang the buttons from the foot.
    exitButton_->SetActive(false);
    playerStatisticPanelVideoAdsButton_->SetActive(false);
    coinContinueButton_->SetActive(false);
    playerStatisticPanelBackgroundLayout_->Layout();
    // Just the way out comes back here; the continue buttons stay hidden until OfferContinue()
    // turns them on.
    exitButton_->SetActive(true);
    // Read after Layout(), which has to bring the height up to date for this mode. With a height
    // of 890 the foot is at -890, the exit button spans -880 to -810, and the continue buttons
    // start at -790.
    const float foot = -playerStatisticPanelBackgroundLayout_->sizeDelta.y;
    exitButton_->anchorMin = exitButton_->anchorMax = {0.5f, 1.f};
    exitButton_->pivot = {0.5f, 0.f};
    exitButton_->anchoredPosition = {0.f, foot + 10.f};
    for (Button* b : {playerStatisticPanelVideoAdsButton_, coinContinueButton_}) {
        b->anchorMin = b->anchorMax = {0.5f, 1.f};
        b->pivot = {0.5f, 0.f};
    }
    // Both buttons are 380 wide, so centres at -200 and 200 leave 20 between them.
    playerStatisticPanelVideoAdsButton_->anchoredPosition = {-200.f, foot + 100.f};
    coinContinueButton_->anchoredPosition = {200.f, foot + 100.f};
}

int32_t StatisticPanel::SaveXP(int32_t earnedXP, const std::vector<int32_t>& levelXPValues) {
    const int32_t top = levelXPValues.empty() ? 0 : levelXPValues.back();
    const int32_t xp = PlayerPrefs::GetInt("XP");
    // XP never passes the last level's threshold.
    if (static_cast<int64_t>(xp) + earnedXP > top) earnedXP = top - xp;
    PlayerPrefs::SetInt("XP", xp + earnedXP);
    return earnedXP;
}

// The level counts from zero and is shown one higher. The XP comes from storage, so a call after
// SaveXP() shows the new total straight away.
void StatisticPanel::CheckLevelBar(int32_t level, const std::vector<int32_t>& table) {
    playerStatisticPanelLevelValueText_->text = std::to_string(level + 1);
    const int32_t last = static_cast<int32_t>(table.size()) - 1;
    // A span needs two thresholds; with fewer, the number is written and the bar stays as it was.
    if (last < 1) return;
    // The last level has no next threshold, so its bar uses the span before it; the number above
    // keeps the real level.
    if (level >= last) level = last - 1;
    Slider& s = *playerStatisticPanelXPSlider_;
    s.SetMinValue(static_cast<float>(table[level]));
    s.SetMaxValue(static_cast<float>(table[level + 1] + 2));
    // Value and maximum are both raised by 2, so a fresh level shows a sliver and the last
    // threshold a full bar. With thresholds 0, 100, 300 at level 1 and 150 XP, the range is 100 to
    // 302 and the value 152.
    s.SetValue(static_cast<float>(PlayerPrefs::GetInt("XP") + 2));
}

// Each outer round plays one level and carries the unplayed XP in `rest`. The table and the clock
// are held by reference across frames, so both must live until the sequence ends.
Sequence StatisticPanel::XPAnimation(int32_t xp, int32_t level, const std::vector<int32_t>& table, const Time& time) {
    const int32_t last = static_cast<int32_t>(table.size()) - 1;
    Slider& s = *playerStatisticPanelXPSlider_;
    float rest = static_cast<float>(xp);
    for (;;) {
        playerStatisticPanelLevelValueText_->text = std::to_string(level + 1);
        // Also guards the reads of table[level + 1] below, and ends at once for an empty table.
        if (level >= last) co_return;
        const float target = rest + s.value();
        float t = 0.f;
        bool rolledOver = false;
        for (;;) {
            s.SetValue(s.value() + (target - s.value()) * t);
            const float next = static_cast<float>(table[level + 1]);
            if (s.value() >= next) {
                // Must be read before the bar is reset to the threshold. With thresholds 0, 100,
                // 300, a bar at 52 and 100 XP to play, the target is 152; at 100 the rest is 52,
                // and the next round runs from 100 to 152.
                rest = target - s.value();
                s.SetMinValue(next);
                s.SetValue(next);
                level += 1;
                s.SetMaxValue(static_cast<float>(level < last ? table[level + 1] : table[level]));
                rolledOver = true;
                break;
            }
            co_await NextFrame{};
            // t gains 0.03 a second, which caps a round at about 33 s, but every frame takes t of
            // the gap left: at 60 frames a second some 97 percent is covered in two seconds.
            t += 0.03f * time.deltaTime();
            if (t >= 1.f) co_return;
        }
        if (!rolledOver) co_return;
    }
}

// Changes the sideways place alone; the height comes from Fill(), which therefore runs first.
void StatisticPanel::OfferContinue(bool video, bool coins) {
    playerStatisticPanelVideoAdsButton_->SetActive(video);
    coinContinueButton_->SetActive(coins);
    // One offer alone sits in the middle.
    playerStatisticPanelVideoAdsButton_->anchoredPosition.x = coins ? -200.f : 0.f;
    coinContinueButton_->anchoredPosition.x = video ? 200.f : 0.f;
}

void StatisticPanel::HideContinue() { OfferContinue(false, false); }

// Works on the panel alone: the dimming layer belongs to PanelSlider and is cleared by its Out().
void StatisticPanel::Hide() {
    PanelSlider::Park(*playerStatisticPanel_);
    playerStatisticPanel_->SetActive(false);
}
