#pragma once
#include <nlohmann/json.hpp>

class GameWorld;

// The JSON summary of a run: the local cell, every cell, the items and the event counts.
class RunReport {
public:
    static nlohmann::json Build(const GameWorld& world, uint64_t seed, int64_t frames, double wallSeconds);
};
