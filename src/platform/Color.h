#pragma once
#include <cmath>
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
    // How bright the colour looks, 0 (black) to 1 (white), from its sRGB channels (alpha ignored):
    // the measure behind readable contrast, (L1 + 0.05) / (L2 + 0.05).
    float RelativeLuminance() const {
        auto lin = [](float c) {
            c = c < 0.f ? 0.f : c > 1.f ? 1.f : c;
            return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
    }
    static float Contrast(Color a, Color b) {
        const float la = a.RelativeLuminance(), lb = b.RelativeLuminance();
        return (la > lb ? la + 0.05f : lb + 0.05f) / (la > lb ? lb + 0.05f : la + 0.05f);
    }
};
