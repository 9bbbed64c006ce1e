#pragma once
#include <cstdint>

// Number helpers with the exact meaning the game's rules are written against.
namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.f;
constexpr float Rad2Deg = 180.f / PI;
// Rounds to the nearest integer, halves to the even one.
int32_t RoundToInt(float v);
// The integer part: truncates toward zero.
inline int32_t IntPart(float v) { return static_cast<int32_t>(v); }
inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float MoveTowards(float current, float target, float maxDelta);
inline float Abs(float v) { return v < 0.f ? -v : v; }
}
