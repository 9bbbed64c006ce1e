#pragma once
#include "game/GameEnums.h"
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Image;
class PlayerController;
class Text;
class Widget;

// The scoreboard of free-for-all, teams and tag: a column of bars at the top-right corner. In
// free-for-all and teams bars 1 to N-1 show the heaviest cells and the last bar the local cell's
// own rank (or rank 6 when it is already on the board); in tag the bars count the cells of
// each colour.
class ScoreBoard {
public:
    struct Look {
        int32_t scoreBarCount = 6;
        std::string scoreBoardTextFormat;  // {0} rank, {1} nickname, {2} mass
        Color scoreBoardRedColor{}, scoreBoardBlueColor{}, scoreBoardGreenColor{}, scoreBoardPurpleColor{};
        Color localTextColor{}, botTextColor{};
        Vector2 barSize{420.f, 50.f};  // canvas units
        float barGap = 6.f;
        int32_t fontSize = 30;
    };
    void Build(Widget& parent, const Look& look);
    void Show(bool shown);
    // Prepares the bars for the mode: all of them in free-for-all and teams, the first
    // `tagModeColorCount` in tag, each in the neutral colour.
    void Init(GameMode mode, int32_t tagModeColorCount, Color defaultColor);
    // Writes the bars of free-for-all (teams colours the bars by team).
    void ShowRanking(const std::vector<PlayerController*>& ranked, const PlayerController* local, bool teams);
    // Writes tag bar `index` for one colour and its count, with the tag line's format.
    void ShowTagCount(int index, TagModeColor color, int count, const std::string& format);
    Color ColorOf(TagModeColor c) const;
    Color ColorOf(TeamModeColor c) const;
    int32_t barCount() const { return static_cast<int32_t>(bars_.size()); }
    const Look& look() const { return look_; }
    // What bar i shows, for the run report.
    const std::string& BarText(int i) const;
    Color BarColor(int i) const;
    bool BarShown(int i) const;
    bool shown() const;

private:
    struct Bar { Image* background; Text* text; Image* marker; };
    void Write(int bar, int rank, const PlayerController& cell, bool local, bool teams);
    // The player's own line: a white tab at the bar's edge and a heavy dark outline, which read on
    // the slate bar and on every team colour alike.
    void Mark(Bar& b, bool local);
    Look look_;
    Widget* root_ = nullptr;
    std::vector<Bar> bars_;
    std::string line_;                                // a bar's text as it is written
};
