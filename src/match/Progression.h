#pragma once
#include "game/GameEnums.h"
#include <cstdint>
#include <vector>

// The rules of the meta game's progress: pure functions of plain values, so every table can be
// checked without a world. The match calls them through GameManager, which reads and saves the
// player's record.
namespace Progression {
// The level index reached with `xp`: the highest k >= 1 whose threshold levelXPValues[k] the XP
// reaches, else 0 (level 0 needs nothing, whatever its entry says). Players see index + 1.
int32_t LevelFor(int32_t xp, const std::vector<int32_t>& levelXPValues);

// Coins a life earns: score / 4.8 and seconds x 4.8 rounded (halves to even), 90 a kill, and in
// battle royale a bonus by finishing place.
int32_t EarnCoin(int32_t lastScore, int32_t totalKills, int32_t battleRoyalePos, float timeAlive, bool battleRoyale);

// XP a life earns at the shown level (index + 1): the factors grow at shown levels 10 and 30;
// seconds alive are rounded before they are multiplied.
int32_t EarnXP(int32_t shownLevel, int32_t lastScore, int32_t totalKills, float timeAlive, int32_t battleRoyalePos,
               bool battleRoyale);

// The skill record kept between matches: the skill, the running sum of counted scores and the
// counted matches left before the next evaluation.
struct SkillRecord {
    SkillLevel skill = SkillLevel::Beginner;
    int32_t sum = 0;
    int32_t playCount = 0;
    int32_t countSeen = 0;     // the counter as read before this match was counted
    bool skillDecided = false;  // a promotion or an evaluation set the skill (it is saved)
};
// Counts one score that already passed the threshold and the battle royale factor: a promotion
// as soon as the sum reaches 8004 (Normal) or 24004 (Professional), else an evaluation every
// fourth counted match. An evaluated sum from 8000 to 8003 counts as Normal, the same side of
// 8000 as the rest of that band.
SkillRecord CountSkillScore(SkillRecord record, int32_t score);
// The skill an evaluated sum gives.
SkillLevel SkillForSum(int32_t sum);
}
