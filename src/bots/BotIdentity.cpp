#include "bots/BotIdentity.h"

SkinType BotIdentity::SkinKindFor(float v) {
    if (v > 0.f && v < 0.35f) return SkinType::Classic;
    if (v > 0.35f && v < 0.55f) return SkinType::Glasses;
    if (v > 0.55f && v < 0.75f) return SkinType::Moving;
    if (v > 0.75f && v < 0.9f) return SkinType::Premium;
    return SkinType::Special;
}

SkillLevel BotIdentity::SkillFor(SkillLevel player, float v) {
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
