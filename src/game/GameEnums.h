#pragma once
#include <cstdint>
#include <string_view>

// Enumerations shared by the match, the cells, the bots and the interface.
enum class GameMode : int32_t { FFA = 0, Teams = 1, Tag = 2, BattleRoyale = 3, Last = 4 };
enum class GameState : int32_t { Menu = 0, Game = 1 };
enum class PlayerType : int32_t { Player = 0, AI = 1 };
enum class CharacterType : int32_t { Circle = 0, Ghost = 1 };
enum class TeamModeColor : int32_t { Blue = 0, Red = 1 };
enum class TagModeColor : int32_t { Blue = 0, Red = 1, Green = 2, Purple = 3 };
enum class SkinType : int32_t { Classic = 0, Moving = 1, Premium = 2, Glasses = 3, Special = 4, Last = 5 };
enum class SkillLevel : int32_t { Beginner = 0, Normal = 1, Professional = 2, Last = 3 };

std::string_view ToString(GameMode m);
std::string_view ToString(CharacterType c);
std::string_view ToString(PlayerType t);
std::string_view ToString(SkillLevel s);
std::string_view ToString(TeamModeColor c);
std::string_view ToString(TagModeColor c);
std::string_view ToString(SkinType s);
// Parses a mode name ("FFA", "Teams", "Tag", "BattleRoyale"); false when unknown.
bool ParseGameMode(std::string_view s, GameMode& out);
