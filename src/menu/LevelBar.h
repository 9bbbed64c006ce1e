#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the menu's level bar shows for a level index, an XP total and the level table: the shown
// level (index + 1), the XP against the next threshold, and the slider's range and value. At the
// last level the bar keeps showing the last range (the threshold before it to the last one). The
// slider's maximum and value both carry 2 more, so an empty bar still shows a sliver.
struct LevelBar {
    std::string levelText;
    std::string levelXPText;
    float minValue = 0.f, maxValue = 0.f, value = 0.f;

    static LevelBar For(int32_t level, int32_t xp, const std::vector<int32_t>& levelXPValues);
};
