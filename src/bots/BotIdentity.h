#pragma once
#include "match/GameEnums.h"

// The rules that turn a bot's random draws into its identity: each takes the drawn value in
// [0, 1] so a table can be checked at its exact boundaries. The draws themselves are made by
// GameManager when a server is set up.
class BotIdentity {
public:
    // About 15 % of bots play without a name.
    static bool IsNameless(float v) { return !(v > 0.15f); }
    // The first nickname font is forced on about 35 % of bots, before the uniform draw.
    static bool TakesFirstFont(float v) { return !(v > 0.35f); }
    // About 15 % of bots wear the first classic skin.
    static bool TakesFirstClassicSkin(float v) { return !(v > 0.15f); }
    // The skin kind of the other bots. The bounds are open: a value exactly on one (or 0) falls to
    // Special.
    static SkinType SkinKindFor(float v);
    // A bot's skill by the local player's measured skill: stronger players meet stronger bots.
    static SkillLevel SkillFor(SkillLevel player, float v);
};
