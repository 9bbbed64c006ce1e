/*
 * Provides single-precision 3D vector arithmetic as small value operations. The arithmetic
 * operators return new vectors, and the compound assignments change the vector in place. Lengths,
 * distances and stepping toward a target all build on sqrMagnitude.
 */
#pragma once
#include "platform/Vector2.h"
#include <cmath>

// A 3D vector. The game lives in the x-y plane; move input uses x (right) and z (up).
struct Vector3 {
    float x = 0.f, y = 0.f, z = 0.f;
    constexpr Vector3() = default;
    constexpr Vector3(float px, float py, float pz = 0.f) : x(px), y(py), z(pz) {}
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.f) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Compares components exactly, without a tolerance: 0 equals -0, and a vector holding NaN does
    // not equal itself.
    constexpr bool operator==(const Vector3& o) const = default;

    constexpr Vector2 xy() const { return {x, y}; }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        // At a length of 1e-5 or less the result is the zero vector, so callers cannot count on
        // unit length.
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static constexpr Vector3 zero() { return {0.f, 0.f, 0.f}; }
    static constexpr Vector3 one() { return {1.f, 1.f, 1.f}; }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    // Factor clamped to [0, 1].
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Moves current toward target by at most maxDelta, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        Vector3 d = target - current;
        float dist = d.magnitude();
        // Returning the target itself makes arrival exact, and the zero test prevents a division
        // by zero when maxDelta is negative. From (0, 0, 0) to (3, 4, 0) with maxDelta 2 the
        // distance is 5 and the result is (1.2, 1.6, 0). A negative maxDelta moves away from the
        // target.
        if (dist <= maxDelta || dist == 0.f) return target;
        return current + d / dist * maxDelta;
    }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
