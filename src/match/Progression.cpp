/*
 * Turns the results of one life into coins, XP, a level and a skill by fixed factors and
 * thresholds. No state is held here: the skill record comes in by value and goes back changed, so
 * the caller must keep the returned copy.
 */
#include "match/Progression.h"
#include "platform/Mathf.h"
#include <cmath>

int32_t Progression::LevelFor(int32_t xp, const std::vector<int32_t>& levelXPValues) {
    // Searching from the top finds the highest threshold first: with {0, 100, 300}, 150 XP fails
    // 300, passes 100 and gives 1. An empty list skips the loop.
    for (int k = static_cast<int>(levelXPValues.size()) - 1; k >= 1; --k)
        if (xp >= levelXPValues[k]) return k;
    return 0;
}

namespace {
int32_t PlaceBonus(int32_t pos, int32_t first, int32_t second, int32_t third) {
    if (pos == 1) return first;
    if (pos == 2) return second;
    if (pos == 3) return third;
    if (pos >= 4 && pos <= 9) return 500;
    return 0;
}
}

int32_t Progression::EarnCoin(int32_t lastScore, int32_t totalKills, int32_t battleRoyalePos, float timeAlive,
                              bool battleRoyale) {
    // A score of 480, 2 kills and 10 seconds give 100 + 180 + 48 = 328 coins.
    int32_t coins = Mathf::RoundToInt(static_cast<float>(lastScore) / 4.8f) + totalKills * 90 +
                    Mathf::RoundToInt(timeAlive * 4.8f);
    if (battleRoyale) coins += PlaceBonus(battleRoyalePos, 2600, 1800, 1000);
    return coins;
}

int32_t Progression::EarnXP(int32_t shownLevel, int32_t lastScore, int32_t totalKills, float timeAlive,
                            int32_t battleRoyalePos, bool battleRoyale) {
    float divisor = 6.f;
    int32_t perKill = 100, perSecond = 5;
    if (shownLevel >= 30) {
        divisor = 3.f;
        perKill = 215;
        perSecond = 16;
    } else if (shownLevel >= 10) {
        divisor = 3.f;
        perKill = 210;
        perSecond = 16;
    }
    int32_t xp = Mathf::RoundToInt(static_cast<float>(lastScore) / divisor) + totalKills * perKill +
                 Mathf::RoundToInt(timeAlive) * perSecond;
    if (battleRoyale) xp += PlaceBonus(battleRoyalePos, 3000, 2000, 1000);
    return xp;
}

SkillLevel Progression::SkillForSum(int32_t sum) {
    if (sum >= 24000) return SkillLevel::Professional;
    if (sum >= 8000) return SkillLevel::Normal;
    return SkillLevel::Beginner;
}

Progression::SkillRecord Progression::CountSkillScore(SkillRecord r, int32_t score) {
    r.sum += score;
    if (r.sum >= 24004) {
        r.skill = SkillLevel::Professional;
        r.sum = 0;
        r.playCount = 3;
        r.skillDecided = true;
        return r;
    }
    // This promotion keeps the sum and the counter, so the coming evaluation still weighs the
    // whole round.
    if (r.sum >= 8004 && r.sum <= 23999 && r.skill == SkillLevel::Beginner) {
        r.skill = SkillLevel::Normal;
        r.skillDecided = true;
    }
    r.countSeen = r.playCount;
    // From 3 the counter passes three matches and the fourth evaluates; a new record starts at 0,
    // so its first match is evaluated at once. An evaluation can also lower the skill.
    if (r.playCount > 0) {
        r.playCount -= 1;
        return r;
    }
    r.skill = SkillForSum(r.sum);
    r.sum = 0;
    r.playCount = 3;
    r.skillDecided = true;
    return r;
}
