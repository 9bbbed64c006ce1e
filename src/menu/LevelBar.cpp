#include "menu/LevelBar.h"
#include <algorithm>

LevelBar LevelBar::For(int32_t level, int32_t xp, const std::vector<int32_t>& v) {
    LevelBar bar;
    bar.levelText = std::to_string(static_cast<int64_t>(level) + 1);
    const int32_t n = static_cast<int32_t>(v.size());
    // The range runs from threshold k to k + 1, the last range at the last level. A table of
    // fewer than two levels has no range: the bar runs from nothing to its one threshold.
    int32_t k = level >= n - 1 ? level - 1 : level;
    int32_t lo = 0, hi = n > 0 ? v[0] : 0;
    if (n >= 2) {
        k = std::clamp(k, 0, n - 2);
        lo = v[static_cast<size_t>(k)];
        hi = v[static_cast<size_t>(k) + 1];
    }
    bar.levelXPText = std::to_string(xp) + " / " + std::to_string(hi);
    bar.minValue = static_cast<float>(lo);
    bar.maxValue = static_cast<float>(hi) + 2.f;
    bar.value = static_cast<float>(xp) + 2.f;
    return bar;
}
