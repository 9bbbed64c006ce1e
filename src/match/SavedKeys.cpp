/*
 * Tells whether a preference name belongs to the game, by prefix or by exact, case-sensitive match
 * in a fixed list.
 */
#include "match/SavedKeys.h"
#include <algorithm>

const std::vector<std::string_view>& SavedKeys::Fixed() {
    // The views point at string literals, which live as long as the program.
    static const std::vector<std::string_view> keys = {
        "ButtonPositions", "Coin", "CurrentDayValue", "DarkMode", "FFAGameModeHighScore", "FirstPlay", "GDPR",
        "HighestScore", "Language", "Last5ScoreSum", "LastPlayedTime", "LastTimeSpinWheel", "MusicVolume", "PlayerNickname",
        "PlayerSkill", "PopupRated", "RemoveAds", "SkillPlayCount", "SoundVolume", "TeamsGameModeHighScore", "UsedFont", "UsedSkin",
        "XP"};
    return keys;
}

bool SavedKeys::IsOwn(std::string_view name) {
    // A name shorter than the prefix is fine: substr just returns fewer characters.
    if (name.substr(0, kAnalyticsPrefix.size()) == kAnalyticsPrefix) return true;
    const auto& keys = Fixed();
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}
