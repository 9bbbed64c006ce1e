#include "match/Progression.h"

int32_t Progression::LevelFor(int32_t xp, const std::vector<int32_t>& levelXPValues) {
    for (int k = static_cast<int>(levelXPValues.size()) - 1; k >= 1; --k)
        if (xp >= levelXPValues[k]) return k;
    return 0;
}
