#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <cstdint>

// The game's numbers as they travel: positions in sixteenths of a unit (a third of a pixel at the
// closest zoom), angles in 256ths of a turn, the stick in 127ths, colours in bytes. Quantising
// never fails: a NaN or an infinity becomes zero and a value past its range is clamped, so what a
// client or the server sends is always a value the other side accepts.

constexpr float kCoordinateSteps = 16.f;                 // steps per game unit
constexpr int32_t kCoordinateLimit = (1 << 21) - 1;      // in steps: about 131 000 units each way
constexpr int kStickSteps = 127;

struct QuantizedStick {
    int8_t x = 0, y = 0;
    constexpr bool operator==(const QuantizedStick&) const = default;
};

struct QuantizedColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const QuantizedColor&) const = default;
};

int32_t QuantizeCoordinate(float units);
float CoordinateOf(int32_t steps);
constexpr bool CoordinateInRange(int64_t steps) { return steps >= -kCoordinateLimit && steps <= kCoordinateLimit; }

// Any finite angle in degrees, wrapped to [0, 360).
uint8_t QuantizeAngle(float degrees);
float AngleOf(uint8_t steps);

// A stick longer than 1 keeps its direction at length 1.
QuantizedStick QuantizeStick(Vector2 stick);
// Never longer than 1.
Vector2 StickOf(QuantizedStick q);
// What a decoder accepts: both parts within ±127 and the length at most 1 (give or take the rounding).
bool StickInRange(int x, int y);

QuantizedColor QuantizeColor(Color c);
Color ColorOf(QuantizedColor q);
