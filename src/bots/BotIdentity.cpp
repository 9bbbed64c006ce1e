/*
 * Turns random draws into a bot's name, font, skin, skill and mass. The table functions are pure:
 * they map a value to a kind or level, while the Draw functions take values from the shared stream
 * and write the results to the cell or its controller. Some early returns come before a draw and
 * some after, so moving one shifts the values that later bots receive.
 */
#include "bots/BotIdentity.h"
#include "bots/AiController.h"
#include "bots/NickNameList.h"
#include "cells/PlayerController.h"
#include "game/ItemCatalogue.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"

// The widths give 35 % Classic, 20 % Glasses, 20 % Moving, 15 % Premium and the remaining 10 %
// Special; 0.5, for example, gives Glasses.
SkinType BotIdentity::SkinKindFor(float v) {
    if (v > 0.f && v < 0.35f) return SkinType::Classic;
    if (v > 0.35f && v < 0.55f) return SkinType::Glasses;
    if (v > 0.55f && v < 0.75f) return SkinType::Moving;
    if (v > 0.75f && v < 0.9f) return SkinType::Premium;
    return SkinType::Special;
}

SkillLevel BotIdentity::SkillFor(SkillLevel player, float v) {
    // In the order Beginner, Normal, Professional, the shares are 60/30/10 for a beginner,
    // 45/42/13 for a normal player and 12/28/60 for a professional. A value exactly on a bound
    // takes the case's last return.
    switch (player) {
        case SkillLevel::Beginner:
            if (v > 0.f && v < 0.6f) return SkillLevel::Beginner;
            if (v > 0.6f && v < 0.9f) return SkillLevel::Normal;
            return SkillLevel::Professional;
        case SkillLevel::Normal:
            if (v > 0.f && v < 0.45f) return SkillLevel::Beginner;
            if (v > 0.45f && v < 0.87f) return SkillLevel::Normal;
            return SkillLevel::Professional;
        case SkillLevel::Professional:
            if (v > 0.f && v < 0.6f) return SkillLevel::Professional;
            if (v > 0.6f && v < 0.88f) return SkillLevel::Normal;
            return SkillLevel::Beginner;
        default:
            // A skill not measured yet meets beginners only.
            return SkillLevel::Beginner;
    }
}

SkillLevel BotIdentity::BattleRoyaleSkillFor(SkillLevel player, float v) {
    // lo and hi split the range into Beginner, Normal and Professional: a normal player's 0.20 and
    // 0.65 give 20/45/35. A value equal to lo or hi fails both open tests and gives Professional.
    float lo, hi;
    switch (player) {
        case SkillLevel::Beginner: lo = 0.30f; hi = 0.75f; break;
        case SkillLevel::Normal: lo = 0.20f; hi = 0.65f; break;
        case SkillLevel::Professional: lo = 0.15f; hi = 0.55f; break;
        default: return SkillLevel::Last;
    }
    if (v > 0.f && v < lo) return SkillLevel::Beginner;
    if (v > lo && v < hi) return SkillLevel::Normal;
    return SkillLevel::Professional;
}

void BotIdentity::DrawNickname(PlayerController& bot) {
    const auto& names = NickNameList::nameList();
    // The value is drawn before the empty-table test, so a nameless bot uses one draw and a named
    // one two.
    if (IsNameless(Random::value()) || names.empty()) {
        bot.name.assign(1, ' ');  // shown as no label at all (one space by count: GCC 12 falsely warns of an overlapping copy for the literal)
        return;
    }
    bot.name = names[Random::Range(0, static_cast<int32_t>(names.size()))];
}

void BotIdentity::DrawNicknameFont(PlayerController& bot, const std::vector<FontItemData>& fonts) {
    if (fonts.empty()) return;
    int32_t index = 0;
    // The uniform draw can land on index 0 as well, so with four fonts the first is worn by about
    // 0.35 + 0.65 / 4, or 51 %, of bots.
    if (!TakesFirstFont(Random::value())) index = Random::Range(0, static_cast<int32_t>(fonts.size()));
    bot.ChangeNickNameFont(fonts[index].fontValue);
}

void BotIdentity::DrawSkin(PlayerController& bot, const ItemCatalogue& catalogue) {
    SkinType kind = SkinType::Classic;
    const SkinItemData* skin = nullptr;
    if (TakesFirstClassicSkin(Random::value())) {
        const auto& classic = catalogue.SkinsOf(SkinType::Classic);
        if (!classic.empty()) skin = &classic.front();
    } else {
        // The kind and the skin within it take separate draws, so a kind's share does not depend
        // on how many skins it holds.
        kind = SkinKindFor(Random::value());
        const auto& list = catalogue.SkinsOf(kind);
        if (!list.empty()) skin = &list[Random::Range(0, static_cast<int32_t>(list.size()))];
    }
    if (!skin) return;  // the catalogue check keeps every kind filled; an empty one changes nothing
    if (bot.eyeRenderer) bot.eyeRenderer->sprite = skin->skinSprite;
    bot.currentSkinType = kind;
}

void BotIdentity::DrawSkill(PlayerController& bot, SkillLevel player) {
    if (!bot.aiController) return;
    bot.aiController->skillLevel = SkillFor(player, Random::value());
}

void BotIdentity::DrawBattleRoyaleSkill(PlayerController& bot, SkillLevel player) {
    if (!bot.aiController) return;
    // The draw is made even when the player's skill is Last, so the stream moves on equally
    // whether or not the bot's level changes.
    SkillLevel s = BattleRoyaleSkillFor(player, Random::value());
    if (s != SkillLevel::Last) bot.aiController->skillLevel = s;
}

void BotIdentity::DrawMass(PlayerController& bot, int32_t maxValue) {
    // The mass is set first so that CheckInfo works from the new value.
    bot.currentMass = Random::Range(0, maxValue);
    bot.CheckInfo();
}
