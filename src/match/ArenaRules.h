#pragma once
#include "game/GameEnums.h"
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class PlayerController;

// The arena's rules that run on the scoreboard's clock (the match's timer "CheckScoreBoard"):
// the ranking, the cut of a leading bot, the crowded arena that closes, and the tag colours'
// count. The ranking and the counts are kept for the HUD's board to show.
class ArenaRules {
public:
    // Heaviest first, equal masses in roster order.
    const std::vector<PlayerController*>& Rank(const std::vector<PlayerController*>& roster);
    const std::vector<PlayerController*>& ranking() const { return ranked_; }
    // How many cells wear each tag colour.
    const std::array<int, 4>& CountTagColours(const std::vector<PlayerController*>& roster);
    const std::array<int, 4>& tagCounts() const { return tagCounts_; }

    // When the three leaders all pass 65 % of the maximum mass, the leading bot (the first, or the
    // second when the local cell leads) is cut to 35 % of it, unless it is a ghost.
    static void CheckFirstThreePlayer(PlayerController* player1, PlayerController* player2, PlayerController* player3);
    // A cell of rank 8 past 10 000 makes the arena crowded, while the local cell plays and no
    // break holds it: true when the arena is to close.
    static bool IsCrowded(const PlayerController& eighth, const PlayerController* local, bool isBreakTime);

private:
    std::vector<std::pair<int32_t, int32_t>> order_;  // (mass, place in the roster), for Rank
    std::vector<PlayerController*> ranked_;
    std::array<int, 4> tagCounts_{};
};
