/*
 * Turns the game's enumerations into fixed text and reads a mode back from that text. The returned
 * views point at string literals, so they stay valid for the whole run.
 */
#include "game/GameEnums.h"

std::string_view ToString(GameMode m) {
    switch (m) {
        case GameMode::FFA: return "FFA";
        case GameMode::Teams: return "Teams";
        case GameMode::Tag: return "Tag";
        case GameMode::BattleRoyale: return "BattleRoyale";
        case GameMode::Last: return "Last";
    }
    // Reached only by a number that is no enumerator, such as a bad cast.
    return "?";
}
// Anything but Circle reads as "Ghost", so a third form would need its own case here.
std::string_view ToString(CharacterType c) { return c == CharacterType::Circle ? "Circle" : "Ghost"; }
std::string_view ToString(PlayerType t) { return t == PlayerType::Player ? "Player" : "AI"; }
std::string_view ToString(SkillLevel s) {
    switch (s) {
        case SkillLevel::Beginner: return "Beginner";
        case SkillLevel::Normal: return "Normal";
        case SkillLevel::Professional: return "Professional";
        default: return "Last";
    }
}
std::string_view ToString(TeamModeColor c) { return c == TeamModeColor::Blue ? "Blue" : "Red"; }
std::string_view ToString(TagModeColor c) {
    switch (c) {
        case TagModeColor::Blue: return "Blue";
        case TagModeColor::Red: return "Red";
        case TagModeColor::Green: return "Green";
        case TagModeColor::Purple: return "Purple";
    }
    return "?";
}
std::string_view ToString(SkinType s) {
    switch (s) {
        case SkinType::Classic: return "Classic";
        case SkinType::Moving: return "Moving";
        case SkinType::Premium: return "Premium";
        case SkinType::Glasses: return "Glasses";
        case SkinType::Special: return "Special";
        default: return "Last";
    }
}
// Compares against ToString, so both directions share one spelling, case included. Last is left
// out: "Last" returns false, and on false `out` keeps its old value.
bool ParseGameMode(std::string_view s, GameMode& out) {
    for (GameMode m : {GameMode::FFA, GameMode::Teams, GameMode::Tag, GameMode::BattleRoyale})
        if (s == ToString(m)) { out = m; return true; }
    return false;
}
