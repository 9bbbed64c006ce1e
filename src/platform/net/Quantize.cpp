/*
 * Converts floats to small integers and back; each Quantize function clears NaN and infinity
 * through Finite before it scales, wraps or clamps.
 */
#include "platform/net/Quantize.h"
#include <cmath>

namespace {
float Finite(float v) { return std::isfinite(v) ? v : 0.f; }
}

int32_t QuantizeCoordinate(float units) {
    const double steps = std::nearbyint(static_cast<double>(Finite(units)) * kCoordinateSteps);
    // Clamped while still a double, because casting a value outside int32_t's range is undefined.
    if (steps > kCoordinateLimit) return kCoordinateLimit;
    if (steps < -kCoordinateLimit) return -kCoordinateLimit;
    return static_cast<int32_t>(steps);
}

float CoordinateOf(int32_t steps) { return static_cast<float>(steps) / kCoordinateSteps; }

uint8_t QuantizeAngle(float degrees) {
    double turns = static_cast<double>(Finite(degrees)) / 360.0;
    turns -= std::floor(turns);
    // 359.9 degrees rounds up to 256, which the mask wraps to 0; -90 becomes 0.75 of a turn, then
    // 192.
    return static_cast<uint8_t>(static_cast<int>(std::nearbyint(turns * 256.0)) & 0xff);
}

float AngleOf(uint8_t steps) { return static_cast<float>(steps) * (360.f / 256.f); }

QuantizedStick QuantizeStick(Vector2 stick) {
    double x = Finite(stick.x), y = Finite(stick.y);
    const double length = std::sqrt(x * x + y * y);
    if (!std::isfinite(length)) return {};
    if (length > 1.0) {
        x /= length;
        y /= length;
    }
    return {static_cast<int8_t>(std::nearbyint(x * kStickSteps)), static_cast<int8_t>(std::nearbyint(y * kStickSteps))};
}

Vector2 StickOf(QuantizedStick q) {
    float x = static_cast<float>(q.x) / kStickSteps, y = static_cast<float>(q.y) / kStickSteps;
    // A stick of (3, 4) quantises to (76, 102), slightly longer than 127 steps, so the length is
    // cut again here.
    const float length = std::sqrt(x * x + y * y);
    if (length > 1.f) {
        x /= length;
        y /= length;
    }
    return {x, y};
}

bool StickInRange(int x, int y) {
    // Rounding each part of a unit stick moves it by half a step at most.
    constexpr int kSlack = kStickSteps + 1;
    // Half a step on each part adds at most 0.71 to the length, so one step of slack covers it. A
    // part of -128 is rejected although int8_t can hold it.
    return x >= -kStickSteps && x <= kStickSteps && y >= -kStickSteps && y <= kStickSteps &&
           x * x + y * y <= kSlack * kSlack;
}

QuantizedColor QuantizeColor(Color c) {
    auto byte = [](float v) {
        // An infinity therefore gives 0, not 255.
        v = Finite(v);
        return static_cast<uint8_t>(v <= 0.f ? 0 : v >= 1.f ? 255 : std::lround(v * 255.f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color ColorOf(QuantizedColor q) { return {q.r / 255.f, q.g / 255.f, q.b / 255.f, q.a / 255.f}; }
