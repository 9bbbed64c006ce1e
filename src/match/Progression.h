#pragma once
#include <cstdint>
#include <vector>

// The rules of the meta game's progress: pure functions of plain values, so every table can be
// checked without a world. The match calls them through GameManager.
namespace Progression {
// The level reached with `xp`: the highest level k >= 1 whose threshold levelXPValues[k] the XP
// reaches, else 0 (level 0 needs nothing, whatever its entry says).
int32_t LevelFor(int32_t xp, const std::vector<int32_t>& levelXPValues);
}
