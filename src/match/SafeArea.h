#pragma once
#include "platform/Vector2.h"
#include <cstdint>

// One stage of the battle royale zone: how long the zone waits before this stage's shrink, and
// the zone pivot's scale at the end of it.
struct SafeArea {
    int32_t time = 0;  // seconds
    Vector2 size{};
};
