/*
 * Builds the card shown at the end of a match and fills it with one life's results. Build creates
 * the widgets and leaves the card hidden. Fill then writes the numbers, stacks the rows and
 * derives the places of the level block and the buttons from their height. The XP bar runs apart
 * from that: CheckLevelBar sets its range and value, and XPAnimation moves on from there. Two
 * lists serve later changes: labels_ for the language, cardTexts_ for the display mode.
 */
#include "hud/StatisticPanel.h"
#include "hud/InGameUIManager.h"
#include "hud/PanelSlider.h"
#include "match/Wallet.h"
#include "menu/MenuWidgets.h"
#include "platform/Localization.h"
#include "platform/Mathf.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayout.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr float kWidth = 1000.f;
constexpr float kRow = 80.f;
constexpr Vector2 kButton{290.f, 108.f};  // every button of the card the same size, three fit a row
constexpr float kLevelHeight = 104.f;

// A row of the card: the label on the left, the value on the right.
Text* Row(Widget& layout, const std::string& name, std::vector<Text*>& cardTexts,
          std::vector<std::pair<Text*, std::string>>& labels, const char* phrase) {
    // The row is 840 wide: the anchors give the label the left 62 %, about 521, and the value the
    // other 319. Only the label goes into labels_, since Relabel would overwrite a number; both go
    // into cardTexts_, so that SetDark recolours them.
    auto* row = layout.AddChild<Widget>(name + "Row");
    row->sizeDelta = {kWidth - 160.f, kRow};
    Text* label = MenuWidgets::Label(*row, name + "Label", {0.f, 0.f}, {0.f, 0.f}, 40, {});
    label->alignment = Text::Align::Left;
    label->anchorMin = {0.f, 0.f};
    label->anchorMax = {0.62f, 1.f};
    label->pivot = {0.f, 0.5f};
    labels.push_back({label, phrase});
    Text* value = MenuWidgets::Label(*row, name, {0.f, 0.f}, {0.f, 0.f}, 50, {});
    value->alignment = Text::Align::Right;
    value->anchorMin = {0.62f, 0.f};
    value->anchorMax = {1.f, 1.f};
    value->pivot = {1.f, 0.5f};
    cardTexts.push_back(label);
    cardTexts.push_back(value);
    return value;
}

Button* CardButton(Widget& parent, const std::string& name, Color color, Color textColor,
                   std::vector<std::pair<Text*, std::string>>& labels, const char* phrase) {
    Button* b = MenuWidgets::MakeButton(parent, name, "menu/button.svg", color, kButton, {0.f, 0.f}, 40, textColor, {});
    // Its white label has the buttons' firm rim, readable on the lighter button colours.
    labels.push_back({MenuWidgets::LabelOf(*b), phrase});
    return b;
}
}

void StatisticPanel::Build(InGameUIManager& ui, Widget& parent, const Look& look) {
    // Kept because SetDark picks from these colours after Build has returned.
    look_ = look;
    playerStatisticPanel_ = parent.AddChild<Widget>("playerStatisticPanel");
    playerStatisticPanel_->pivot = {0.5f, 0.5f};
    playerStatisticPanel_->sizeDelta = {kWidth, 900.f};
    // The card behind the stacked rows is drawn apart from the layout, so it can reach down over
    // the level block and the buttons that hang below the rows.
    card_ = MenuWidgets::Picture(*playerStatisticPanel_, "playerStatisticPanelCard", "menu/panel.svg", {kWidth, 0.f},
                                 {0.f, 0.f}, look.lightCardColor);
    card_->anchorMin = card_->anchorMax = {0.5f, 1.f};
    card_->pivot = {0.5f, 1.f};
    auto* layout = playerStatisticPanel_->AddChild<VerticalLayout>("playerStatisticPanelBackgroundLayout");
    playerStatisticPanelBackgroundLayout_ = layout;
    layout->anchorMin = layout->anchorMax = {0.5f, 1.f};
    layout->pivot = {0.5f, 1.f};
    layout->sizeDelta = {kWidth, 0.f};
    layout->color = {0.f, 0.f, 0.f, 0.f};
    layout->paddingTop = 96.f;  // under the ribbon
    layout->spacing = 4.f;

    playerStatisticPanelBattleRoyalePosition_ =
        MenuWidgets::Label(*layout, "playerStatisticPanelBattleRoyalePosition", {kWidth - 160.f, 64.f}, {0.f, 0.f}, 56, look.accentColor);
    playerStatisticPanelBattleRoyalePosition_->outlineColor = {0.f, 0.f, 0.f, 0.45f};
    playerStatisticPanelBattleRoyalePosition_->outlineWidth = 3.f;
    // A new record has a row of its own, above the score it beats.
    playerStatisticPanelNewRecordText_ =
        MenuWidgets::Label(*layout, "playerStatisticPanelNewRecordText", {kWidth - 160.f, 56.f}, {0.f, 0.f}, 42, look.accentColor);
    playerStatisticPanelNewRecordText_->outlineColor = {0.35f, 0.18f, 0.f, 0.9f};  // gold in a brown rim, on a white or a slate card
    playerStatisticPanelNewRecordText_->outlineWidth = 3.f;
    labels_.push_back({playerStatisticPanelNewRecordText_, "New Record!"});
    // The score is the life's best mass, not the mass it ended with: the row says so.
    playerStatisticPanelScoreText_ = Row(*layout, "playerStatisticPanelScoreText", cardTexts_, labels_, "Best Mass");
    playerStatisticPanelTotalKillsText_ = Row(*layout, "playerStatisticPanelTotalKillsText", cardTexts_, labels_, "Kills");
    playerStatisticPanelTimeAliveText_ =
        Row(*layout, "playerStatisticPanelTimeAliveText", cardTexts_, labels_, "Time Alive (h:m:s)");
    playerStatisticPanelEarnedCoinText_ = Row(*layout, "playerStatisticPanelEarnedCoinText", cardTexts_, labels_, "Coins");
    Image* coin = MenuWidgets::Picture(*playerStatisticPanelEarnedCoinText_, "coinIcon", "icon_coin", {56.f, 56.f}, {0.f, 0.f});
    coin->anchorMin = coin->anchorMax = {0.f, 0.5f};
    coin->anchoredPosition = {40.f, 0.f};
    coin->preserveAspect = true;

    // The ribbon title over the card's top edge, as on the menu's panels.
    Image* ribbon = MenuWidgets::Picture(*playerStatisticPanel_, "ribbon", "menu/ribbon.svg", {720.f, 142.f}, {0.f, 0.f},
                                         look.ribbonColor);
    ribbon->anchorMin = ribbon->anchorMax = {0.5f, 1.f};
    ribbon->anchoredPosition = {0.f, 10.f};
    Text* title = MenuWidgets::Label(*ribbon, "playerStatisticPanelTitle", {540.f, 84.f}, {0.f, 10.f}, 60, look.buttonTextColor);
    title->outlineColor = {0.f, 0.f, 0.f, 0.35f};
    title->outlineWidth = 3.f;
    labels_.push_back({title, "Game Over"});

    // The level block: the menu's badge and a bar with its numbers, at a place set per mode.
    playerStatisticPanelLevelPanel_ = playerStatisticPanel_->AddChild<Widget>("playerStatisticPanelLevelPanel");
    playerStatisticPanelLevelPanel_->anchorMin = playerStatisticPanelLevelPanel_->anchorMax = {0.5f, 1.f};
    playerStatisticPanelLevelPanel_->pivot = {0.5f, 0.5f};
    playerStatisticPanelLevelPanel_->sizeDelta = {kWidth - 200.f, kLevelHeight};
    Image* badge = MenuWidgets::Picture(*playerStatisticPanelLevelPanel_, "levelBadge", "menu_badge", {kLevelHeight, kLevelHeight},
                                        {0.f, 0.f}, look.badgeColor);
    badge->anchorMin = badge->anchorMax = {0.f, 0.5f};
    badge->anchoredPosition = {kLevelHeight / 2.f, 0.f};
    playerStatisticPanelLevelValueText_ =
        MenuWidgets::Label(*badge, "playerStatisticPanelLevelValueText", {84.f, 64.f}, {0.f, 2.f}, 46, look.buttonTextColor);
    playerStatisticPanelLevelValueText_->outlineColor = {0.4f, 0.2f, 0.f, 0.8f};
    playerStatisticPanelLevelValueText_->outlineWidth = 3.f;
    Image* pill = MenuWidgets::Picture(*playerStatisticPanelLevelPanel_, "xpBar", "menu/bar.svg", {0.f, 56.f}, {0.f, 0.f},
                                       look.barBackColor);
    pill->anchorMin = {0.f, 0.5f};
    pill->anchorMax = {1.f, 0.5f};
    // The bar spans the 800 of the level panel less 130, so 670. The shift by half of that 130
    // puts the whole cut on the left, where the badge takes 104 and 26 stay free.
    pill->sizeDelta = {-130.f, 56.f};
    pill->anchoredPosition = {65.f, 0.f};
    playerStatisticPanelXPSlider_ = pill->AddChild<Slider>("playerStatisticPanelXPSlider");
    playerStatisticPanelXPSlider_->anchorMin = {0.f, 0.f};
    playerStatisticPanelXPSlider_->anchorMax = {1.f, 1.f};
    playerStatisticPanelXPSlider_->sizeDelta = {-12.f, -12.f};
    playerStatisticPanelXPSlider_->interactable = false;
    playerStatisticPanelXPSlider_->ClipFillTo("menu/bar.svg");
    playerStatisticPanelXPSlider_->color = {0.f, 0.f, 0.f, 0.28f};
    playerStatisticPanelXPSlider_->fillRect()->color = look.barFillColor;
    playerStatisticPanelXPText_ =
        MenuWidgets::Label(*pill, "playerStatisticPanelXPText", {0.f, 44.f}, {0.f, 0.f}, 30, look.buttonTextColor);
    playerStatisticPanelXPText_->anchorMin = {0.f, 0.5f};
    playerStatisticPanelXPText_->anchorMax = {1.f, 0.5f};
    playerStatisticPanelXPText_->sizeDelta = {-40.f, 44.f};
    playerStatisticPanelXPText_->outlineColor = {0.f, 0.f, 0.f, 0.75f};
    playerStatisticPanelXPText_->outlineWidth = 3.f;

    // The way on, at the foot of the card: continue offers above the way back to the menu.
    exitButton_ = CardButton(*playerStatisticPanel_, "PlayerStatisticPanelExitButton/0", look.buttonColor,
                             look.buttonTextColor, labels_, "Menu");
    playerStatisticPanelVideoAdsButton_ = CardButton(*playerStatisticPanel_, "playerStatisticPanelVideoAdsButton",
                                                     look.continueColor, look.buttonTextColor, labels_, "Watch & Continue");
    coinContinueButton_ = CardButton(*playerStatisticPanel_, "PlayerStatisticPanelCoinAdsButton", look.continueColor,
                                     look.buttonTextColor, labels_, "Continue: 1000");
    for (Button* b : {exitButton_, playerStatisticPanelVideoAdsButton_, coinContinueButton_}) {
        // Hung from the panel's top, with the pivot on the button's own bottom edge: the y that
        // ArrangeButtons sets is the bottom of the row, negative going down. Fill turns on the
        // exit button, OfferContinue the other two.
        b->anchorMin = b->anchorMax = {0.5f, 1.f};
        b->pivot = {0.5f, 0.f};
        b->SetActive(false);
    }
    // The handlers hold ui by reference, so it must outlive these buttons.
    exitButton_->onClick = [&ui] { ui.ClickPlayerStatisticPanelExitButton(false); };
    playerStatisticPanelVideoAdsButton_->onClick = [&ui] { ui.ClickPlayerStatisticPanelVideoAdsButton(); };
    coinContinueButton_->onClick = [&ui] { ui.ClickPlayerStatisticPanelCoinAdsButton(); };
    // Relabel and SetDark walk the lists filled above, so a row added after them would miss its
    // phrase and its colour.
    Relabel();
    SetDark(false);
    PanelSlider::Park(*playerStatisticPanel_);
    playerStatisticPanel_->SetActive(false);
}

// Does nothing before Build, which itself ends on the light colours, so dark mode has to be set
// after it. The ribbon, the buttons and the accent-coloured texts look the same in both modes.
void StatisticPanel::SetDark(bool dark) {
    if (!playerStatisticPanelBackgroundLayout_) return;
    card_->color = dark ? look_.darkCardColor : look_.lightCardColor;
    for (Text* t : cardTexts_) t->color = dark ? look_.darkTextColor : look_.lightTextColor;
}

void StatisticPanel::ShowXP() {
    const Slider& s = *playerStatisticPanelXPSlider_;
    // The bar's value and maximum both carry xpSliver_, which comes off again for the text: 152 of
    // 302 with a sliver of 2 reads 150 / 300. The minimum carries none, and it must not exceed
    // top, or the clamp is undefined.
    const float top = s.maxValue() - xpSliver_;
    const float xp = std::clamp(s.value() - xpSliver_, s.minValue(), top);
    playerStatisticPanelXPText_->text = std::to_string(static_cast<int64_t>(std::floor(xp))) + " / " +
                                        std::to_string(static_cast<int64_t>(std::lround(top)));
}

void StatisticPanel::Relabel() {
    // The results are not in labels_, so a change of language leaves them standing.
    for (auto& [text, phrase] : labels_) text->text = Localization::Get(phrase);
}

bool StatisticPanel::shown() const { return playerStatisticPanel_ && playerStatisticPanel_->activeSelf(); }

bool StatisticPanel::Back(InGameUIManager& ui) {
    ui.ClickPlayerStatisticPanelExitButton(false);
    return true;
}

bool StatisticPanel::Confirm(InGameUIManager& ui) { return Back(ui); }

std::string StatisticPanel::TimeText(float t) {
    // Each part is cut down, not rounded: 3725.9 s gives 1 h, 62 min modulo 60 = 2, and 5 s, so
    // 01:02:05. Hours wrap after a day: 90000 s, or 25 hours, reads 01:00:00.
    const int h = static_cast<int>(std::fmod(t / 3600.f, 24.f));
    const int m = static_cast<int>(std::fmod(t / 60.f, 60.f));
    const int s = static_cast<int>(std::fmod(t, 60.f));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

void StatisticPanel::Fill(const Result& r, GameMode mode) {
    const bool br = mode == GameMode::BattleRoyale;
    playerStatisticPanelBackgroundLayout_->paddingBottom = br ? 200.f : 390.f;
    playerStatisticPanelBattleRoyalePosition_->SetActive(br);
    if (br) playerStatisticPanelBattleRoyalePosition_->text = "# " + std::to_string(r.battleRoyalePos);
    playerStatisticPanelScoreText_->text = std::to_string(r.score);
    playerStatisticPanelTotalKillsText_->text = std::to_string(r.totalKills);
    playerStatisticPanelEarnedCoinText_->text = std::to_string(r.earnedCoin);
    playerStatisticPanelTimeAliveText_->text = TimeText(r.timeAlive);
    // Only a strictly higher score is a record. It is stored at once, so a second Fill with the
    // same result would hide the record row again.
    if (PlayerPrefs::GetInt("HighestScore") < r.score) {
        PlayerPrefs::SetInt("HighestScore", r.score);
        playerStatisticPanelNewRecordText_->SetActive(true);
    } else {
        playerStatisticPanelNewRecordText_->SetActive(false);
    }
    // The rows are stacked; the level block and the buttons hang from the card's foot, in the
    // room its bottom margin keeps.
    playerStatisticPanelBackgroundLayout_->Layout();
    // Places count negative downward from the card's top: foot is the bottom of the whole stack,
    // while rows is a positive height without the bottom margin.
    const float foot = -playerStatisticPanelBackgroundLayout_->sizeDelta.y;
    const float rows = playerStatisticPanelBackgroundLayout_->sizeDelta.y - playerStatisticPanelBackgroundLayout_->paddingBottom;
    // The level block keeps its place per mode, but never covers a row above it; the one row of
    // buttons comes under it, and the card reaches below both.
    const float levelY = std::min(br ? -630.f : -580.f, -rows - kLevelHeight / 2.f - 16.f);
    playerStatisticPanelLevelPanel_->anchoredPosition = {playerStatisticPanelLevelPanel_->anchoredPosition.x, levelY};
    // The lower of two places wins: 28 under the level block, or 40 above the stack's foot. In the
    // first case the stack is 890 high: -768 against -850 gives -850 and a card 894 high. In the
    // second it is 840: -896 against -800 gives -896 and a card of 940.
    buttonsY_ = std::min(levelY - kLevelHeight / 2.f - 28.f - kButton.y, foot + 40.f);
    card_->sizeDelta.y = -(buttonsY_ - 44.f);
    exitButton_->SetActive(true);
    // Comes after buttonsY_ is set. The continue buttons count as OfferContinue last left them.
    ArrangeButtons();
}

void StatisticPanel::ArrangeButtons() {
    // The shown buttons side by side, centred, all of one size.
    std::vector<Button*> shown;
    for (Button* b : {playerStatisticPanelVideoAdsButton_, coinContinueButton_, exitButton_})
        if (b->activeSelf()) shown.push_back(b);
    const float gap = 24.f;
    // x is the centre of the first button. Three take 3 x 314 - 24 = 918 of the card's 1000 and
    // stand at -314, 0 and 314; two at -157 and 157; one at 0.
    float x = -(static_cast<float>(shown.size()) * (kButton.x + gap) - gap) / 2.f + kButton.x / 2.f;
    for (Button* b : shown) {
        b->anchoredPosition = {x, buttonsY_};
        x += kButton.x + gap;
    }
}

int32_t StatisticPanel::SaveXP(int32_t earnedXP, const std::vector<int32_t>& levelXPValues) {
    return Wallet::EarnXP(earnedXP, levelXPValues);
}

void StatisticPanel::CheckLevelBar(int32_t level, const std::vector<int32_t>& table) {
    // Levels count from 0 but show from 1. Written before the limit below, so the top level still
    // shows its own number.
    playerStatisticPanelLevelValueText_->text = std::to_string(level + 1);
    const int32_t last = static_cast<int32_t>(table.size()) - 1;
    // Fewer than two thresholds give no span to draw, and the bar keeps its former range.
    if (last < 1) return;
    // The top level has no next threshold, so the bar shows the span that led to it: with {0, 100,
    // 300} and level 2 it runs from 100 to 302, and 300 XP fills it.
    if (level >= last) level = last - 1;
    Slider& s = *playerStatisticPanelXPSlider_;
    s.SetMinValue(static_cast<float>(table[level]));
    // The 2 goes on the maximum and the value but not on the minimum, so a strip is filled even at
    // a level's start: 100 XP in that span gives 102.
    s.SetMaxValue(static_cast<float>(table[level + 1] + 2));
    s.SetValue(static_cast<float>(Wallet::XP() + 2));
    xpSliver_ = 2.f;
    ShowXP();
}

// Adds xp to the value CheckLevelBar set, so that value must not include xp yet. The coroutine
// keeps table and time by reference; both, and the panel, must outlive it.
Sequence StatisticPanel::XPAnimation(int32_t xp, int32_t level, const std::vector<int32_t>& table, const Time& time) {
    const int32_t last = static_cast<int32_t>(table.size()) - 1;
    Slider& s = *playerStatisticPanelXPSlider_;
    float rest = static_cast<float>(xp);
    for (;;) {
        playerStatisticPanelLevelValueText_->text = std::to_string(level + 1);
        // No table[level + 1] exists from here on; an empty table, with last = -1, ends here too.
        if (level >= last) co_return;
        const float target = rest + s.value();
        float t = 0.f;
        bool rolledOver = false;
        for (;;) {
            // Closes the fraction t of the gap that is left. As t grows from 0, the bar starts
            // gently, and the first pass at each level moves nothing.
            s.SetValue(s.value() + (target - s.value()) * t);
            ShowXP();
            const float next = static_cast<float>(table[level + 1]);
            if (s.value() >= next) {
                // Taken before the value is reset, so the rest of the gain carries over: with
                // target 370 and the bar at 300, rest is 70 and the next round aims at 300 + 70 =
                // 370 again.
                rest = target - s.value();
                s.SetMinValue(next);
                s.SetValue(next);
                level += 1;
                // On reaching the last threshold, minimum and maximum are equal and the text shows
                // that number twice.
                s.SetMaxValue(static_cast<float>(level < last ? table[level + 1] : table[level]));
                xpSliver_ = 0.f;
                ShowXP();
                rolledOver = true;
                break;
            }
            co_await NextFrame{};
            t += 0.03f * time.deltaTime();
            // A level that is not crossed ends the animation here, once deltaTime has added up to
            // about 33.
            if (t >= 1.f) co_return;
        }
        if (!rolledOver) co_return;
    }
}

void StatisticPanel::OfferContinue(bool video, bool coins) {
    // Needs the buttonsY_ that Fill works out. The row is spread anew, so an exit button left
    // alone moves to the centre.
    playerStatisticPanelVideoAdsButton_->SetActive(video);
    coinContinueButton_->SetActive(coins);
    ArrangeButtons();
}

void StatisticPanel::HideContinue() { OfferContinue(false, false); }

void StatisticPanel::Hide() {
    PanelSlider::Park(*playerStatisticPanel_);
    playerStatisticPanel_->SetActive(false);
}
