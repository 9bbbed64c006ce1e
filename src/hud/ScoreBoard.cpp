/*
 * Builds a fixed column of bars once and then rewrites them in place for the ranking or the tag
 * counts. Build creates the widgets, Init sets which bars the mode shows and their neutral colour,
 * and ShowRanking or ShowTagCount fills them afterwards. Both writers end in Mark, so a bar that
 * held the local player's line loses its highlight when it goes to another cell. The ranking is
 * taken in the order given: the caller sorts it, heaviest first.
 */
#include "hud/ScoreBoard.h"
#include "hud/HudText.h"
#include "cells/PlayerController.h"
#include "platform/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <algorithm>

void ScoreBoard::Build(Widget& parent, const Look& look) {
    look_ = look;
    // At least one bar is built even when the look asks for zero or fewer, which also keeps the
    // height below positive.
    const int n = std::max(look.scoreBarCount, 1);
    root_ = parent.AddChild<Widget>("scoreBoardGameObject");
    root_->anchorMin = root_->anchorMax = {1.f, 1.f};
    root_->pivot = {1.f, 1.f};
    root_->anchoredPosition = {-24.f, -24.f};
    // There is one gap fewer than there are bars: with the default look, 6 * 50 + 5 * 6 = 330
    // units high.
    root_->sizeDelta = {look.barSize.x, n * look.barSize.y + (n - 1) * look.barGap};
    bars_.clear();
    for (int i = 0; i < n; ++i) {
        auto* bg = root_->AddChild<Image>("scoreBarBackgrounds/" + std::to_string(i));
        bg->anchorMin = bg->anchorMax = {0.5f, 1.f};
        bg->pivot = {0.5f, 1.f};
        bg->sizeDelta = look.barSize;
        // Bars hang from the top, so y falls by one bar and one gap each time: with the default
        // look, bar 2 sits at -2 * 56 = -112.
        bg->anchoredPosition = {0.f, -i * (look.barSize.y + look.barGap)};
        bg->raycastTarget = false;
        Text* text = HudText::Filling(*bg, "scoreBarTexts/" + std::to_string(i), look.fontSize, look.botTextColor, 14.f);
        text->alignment = Text::Align::Left;
        text->bestFit = true;
        text->text.reserve(64);  // room for a rank, a long nickname and a mass: refreshes only copy
        auto* marker = bg->AddChild<Image>("localMarker");
        marker->anchorMin = {0.f, 0.f};
        marker->anchorMax = {0.f, 1.f};
        // With the pivot on its right side, the tab extends left from the bar's left edge, clear
        // of the text.
        marker->pivot = {1.f, 0.5f};
        marker->sizeDelta = {10.f, 0.f};
        marker->color = {1.f, 1.f, 1.f, 1.f};
        marker->raycastTarget = false;
        marker->SetActive(false);
        bars_.push_back({bg, text, marker});
    }
    line_.reserve(64);
}

void ScoreBoard::Show(bool shown) {
    if (root_) root_->SetActive(shown);
}

void ScoreBoard::Init(GameMode mode, int32_t tagModeColorCount, Color defaultColor) {
    if (mode == GameMode::BattleRoyale) return;
    for (int i = 0; i < barCount(); ++i) {
        // Tag needs one bar per colour: with 6 bars and 3 colours, bars 0 to 2 show and 3 to 5 are
        // hidden. The other modes show them all.
        bool shown = mode != GameMode::Tag || i < tagModeColorCount;
        Mark(bars_[i], false);
        bars_[i].background->SetActive(shown);
        if (shown) bars_[i].background->color = defaultColor;
    }
}

void ScoreBoard::Mark(Bar& b, bool local) {
    b.marker->SetActive(local);
    b.text->outlineColor = {0.f, 0.f, 0.f, local ? 0.9f : 0.5f};
    b.text->outlineWidth = local ? 3.f : 2.f;
}

void ScoreBoard::Write(int bar, int rank, const PlayerController& cell, bool local, bool teams) {
    Bar& b = bars_[bar];
    // Into a reused line, then copied into the text's own buffer (no allocation once both have grown).
    Localization::FormatTo(line_, look_.scoreBoardTextFormat,
                           {std::to_string(rank), cell.name, std::to_string(cell.currentMass)});
    b.text->text = line_;
    b.text->color = local ? look_.localTextColor : look_.botTextColor;
    Mark(b, local);
    // Without teams the background keeps the colour Init gave it.
    if (teams) b.background->color = ColorOf(cell.currentTeamModeColor);
}

void ScoreBoard::ShowRanking(const std::vector<PlayerController*>& ranked, const PlayerController* local, bool teams) {
    const int n = barCount();
    bool localOnBoard = false;
    // k is the rank and the loop stops before the last bar: with 6 bars, ranks 1 to 5 go to bars 0
    // to 4.
    for (int k = 1; k <= n - 1 && k <= static_cast<int>(ranked.size()); ++k) {
        const PlayerController* cell = ranked[k - 1];
        const bool isLocal = cell == local;
        localOnBoard = localOnBoard || isLocal;
        Write(k - 1, k, *cell, isLocal, teams);
    }
    if (n < 1) return;
    if (localOnBoard) {
        // The last bar goes on with the sixth cell, under its fixed number.
        if (ranked.size() >= 6) Write(n - 1, 6, *ranked[5], false, teams);
        return;
    }
    // The local cell is below the listed ranks, so its place in the list gives its rank: index 8
    // is written as 9. A cell that is not in the list leaves the last bar untouched.
    auto it = std::find(ranked.begin(), ranked.end(), local);
    if (it == ranked.end()) return;
    Write(n - 1, static_cast<int>(it - ranked.begin()) + 1, **it, true, teams);
}

void ScoreBoard::ShowTagCount(int index, TagModeColor color, int count, const std::string& format) {
    if (index < 0 || index >= barCount()) return;
    // Indexed by the colour's numeric value, so the order here must match the order of
    // TagModeColor.
    static const char* const phrases[] = {"BLUE", "RED", "GREEN", "PURPLE"};
    Bar& b = bars_[index];
    b.background->color = ColorOf(color);
    b.text->text = Localization::Format(format, {Localization::Get(phrases[static_cast<int>(color)]), std::to_string(count)});
    b.text->color = look_.botTextColor;
    Mark(b, false);
}

Color ScoreBoard::ColorOf(TagModeColor c) const {
    switch (c) {
        case TagModeColor::Blue: return look_.scoreBoardBlueColor;
        case TagModeColor::Red: return look_.scoreBoardRedColor;
        case TagModeColor::Green: return look_.scoreBoardGreenColor;
        case TagModeColor::Purple: return look_.scoreBoardPurpleColor;
    }
    return look_.scoreBoardBlueColor;
}

Color ScoreBoard::ColorOf(TeamModeColor c) const {
    return c == TeamModeColor::Red ? look_.scoreBoardRedColor : look_.scoreBoardBlueColor;
}

// The index is not checked in these bar getters: i must be from 0 to barCount() - 1.
const std::string& ScoreBoard::BarText(int i) const { return bars_[i].text->text; }
Color ScoreBoard::BarColor(int i) const { return bars_[i].background->color; }
bool ScoreBoard::BarShown(int i) const { return bars_[i].background->activeSelf(); }
bool ScoreBoard::shown() const { return root_ && root_->activeSelf(); }
