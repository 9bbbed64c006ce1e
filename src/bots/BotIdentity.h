#pragma once
#include "game/GameEnums.h"
#include <cstdint>
#include <vector>

class ItemCatalogue;
class PlayerController;
struct FontItemData;

// Who a bot poses as: its name, label font, skin, skill and starting mass, drawn anew for every
// server. The rules take the drawn value in [0, 1] so each table can be checked at its exact
// boundaries; the Draw functions make the draws from the shared random stream, in a fixed order,
// so a seed gives the same roster.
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
    // The same in battle royale, where the mix leans harder; a skill not measured yet
    // (SkillLevel::Last) changes nothing, so it gives Last.
    static SkillLevel BattleRoyaleSkillFor(SkillLevel player, float v);

    static void DrawNickname(PlayerController& bot);
    static void DrawNicknameFont(PlayerController& bot, const std::vector<FontItemData>& fonts);
    static void DrawSkin(PlayerController& bot, const ItemCatalogue& catalogue);
    static void DrawSkill(PlayerController& bot, SkillLevel player);
    static void DrawBattleRoyaleSkill(PlayerController& bot, SkillLevel player);
    // A starting mass from 0 to maxValue - 1 (0 when maxValue <= 1).
    static void DrawMass(PlayerController& bot, int32_t maxValue);
};
