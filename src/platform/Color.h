#pragma once
#include <cstdint>

// A colour of four floats (r, g, b, a), each nominally in [0, 1].
struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
    constexpr Color() = default;
    constexpr Color(float pr, float pg, float pb, float pa = 1.f) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr bool operator==(const Color& o) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Byte view used by drawing and by the button alpha rule.
    static uint8_t ToByte(float v) { return v <= 0.f ? 0 : v >= 1.f ? 255 : static_cast<uint8_t>(v * 255.f); }
};
