/*
 * Implements the rounding, stepping, interpolation and rotation helpers that are too long to sit
 * inline in their headers. They are pure functions of their arguments.
 */
#include "platform/Mathf.h"
#include "platform/Quaternion.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <cmath>

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int32_t Mathf::RoundToInt(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Returns the target itself once within reach, so repeated steps neither overshoot nor stop just
// short.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
    // A unit axis (the z axis cells turn about) normalizes to itself: its length is exactly 1.
    const Vector3 n = axis.sqrMagnitude() == 1.f ? axis : axis.normalized();
    // A quaternion holds half the angle: 90 degrees about z gives z and w of about 0.707.
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied about z first, then x, then y.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float cosom = Dot(a, b);
    // A quaternion and its negative are the same rotation; flipping one takes the shorter arc.
    if (cosom < 0.f) { cosom = -cosom; b = {-b.x, -b.y, -b.z, -b.w}; }
    float s0, s1;
    // Nearly equal rotations are blended linearly, because sinom would approach zero as a divisor.
    if (cosom < 0.9999f) {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        s0 = std::sin((1.f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    } else {
        s0 = 1.f - t;
        s1 = t;
    }
    Quaternion r{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w};
    float len = std::sqrt(Dot(r, r));
    if (len > 1e-8f) { r.x /= len; r.y /= len; r.z /= len; r.w /= len; }
    else r = identity();
    return r;
}

float Quaternion::zAngle() const {
    // Angle of the rotated x axis in the plane.
    Vector3 ax = (*this) * Vector3{1, 0, 0};
    float deg = std::atan2(ax.y, ax.x) * Mathf::Rad2Deg;
    if (deg < 0.f) deg += 360.f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which becomes 0 here.
    if (deg >= 360.f) deg -= 360.f;
    return deg;
}
