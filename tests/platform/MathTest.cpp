/*
 * Pins down the number conventions of the math types with tables of inputs and expected results:
 * rounding, clamping, angle ranges, rotation order and what happens to vectors without a
 * direction. Each test is independent and keeps no state. Two helpers compare within a tolerance,
 * whereas plain equality is used where a result must be exact, such as arriving at a target. The
 * cases sit on the edges, so a changed expectation here means changed behaviour for callers.
 */
#include <gtest/gtest.h>
#include "platform/Mathf.h"
#include "platform/Quaternion.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <cmath>

namespace {
// Both must have unit length for the dot product to measure an angle. It is the cosine of half the
// angle between them, so the default tolerance of 0.00001 still lets about half a degree through.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-5f) {
    // q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.f, tol) << "(" << a.x << "," << a.y << "," << a.z << ","
                                                            << a.w << ") vs (" << b.x << "," << b.y << ","
                                                            << b.z << "," << b.w << ")";
}

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Mathf, RoundToIntSendsHalvesToTheEvenNeighbour) {
    // The last case is a true half as well: floats near a million are 1/16 apart, so 1000000.5 is
    // stored exactly and goes to the even 1000000.
    struct Case { float v; int32_t r; } cases[] = {
        {0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},   {-0.5f, 0},     {-1.5f, -2},   {-2.5f, -2},
        {0.49f, 0},  {0.51f, 1},  {2.4999f, 2}, {-2.51f, -3}, {7.f, 7},      {-7.f, -7},    {1e6f + 0.5f, 1000000},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.v), c.r) << c.v;
}

TEST(Mathf, IntPartTruncatesTowardZero) {
    // The negative cases tell truncation from rounding down, which would turn -0.99 into -1.
    struct Case { float v; int32_t r; } cases[] = {
        {0.f, 0}, {0.99f, 0}, {1.f, 1}, {2.7f, 2}, {-0.99f, 0}, {-2.7f, -2}, {-3.f, -3}, {12345.9f, 12345},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::IntPart(c.v), c.r) << c.v;
}

TEST(Mathf, LerpClampsItsFactorAndLerpUnclampedDoesNot) {
    // For -4 to 4 at 1.5, the unclamped result is -4 + 8 * 1.5 = 8, while the clamped factor of 1
    // stops at 4.
    struct Case { float a, b, t, clamped, unclamped; } cases[] = {
        {0.f, 10.f, 0.25f, 2.5f, 2.5f}, {0.f, 10.f, -1.f, 0.f, -10.f}, {0.f, 10.f, 2.f, 10.f, 20.f},
        {10.f, 0.f, 0.5f, 5.f, 5.f},    {-4.f, 4.f, 1.5f, 4.f, 8.f},   {3.f, 3.f, 7.f, 3.f, 3.f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.clamped) << c.t;
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(c.a, c.b, c.t), c.unclamped) << c.t;
        Vector3 v = Vector3::Lerp({c.a, 0.f, -c.a}, {c.b, 1.f, -c.b}, c.t);
        EXPECT_FLOAT_EQ(v.x, c.clamped);
        EXPECT_FLOAT_EQ(v.z, -c.clamped);
        Vector3 u = Vector3::LerpUnclamped({c.a, 0.f, 0.f}, {c.b, 0.f, 0.f}, c.t);
        EXPECT_FLOAT_EQ(u.x, c.unclamped);
    }
}

TEST(Mathf, MoveTowardsStepsByAtMostTheDeltaAndNeverOvershoots) {
    struct Case { float from, to, delta, r; } cases[] = {
        {0.f, 10.f, 3.f, 3.f}, {0.f, 10.f, 12.f, 10.f}, {10.f, 0.f, 3.f, 7.f}, {-1.f, -2.f, 5.f, -2.f},
        {5.f, 5.f, 1.f, 5.f},  {0.f, 1.f, 1.f, 1.f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.from, c.to, c.delta), c.r);
    // Many small steps land exactly on the target and stay there.
    float v = 0.f;
    // The 34th step arrives, since 33 * 0.03 is 0.99, and the others must not move it. The exact
    // comparison afterwards needs the last step to return the target itself, not a sum with
    // rounding in it.
    for (int i = 0; i < 40; ++i) {
        v = Mathf::MoveTowards(v, 1.f, 0.03f);
        EXPECT_LE(v, 1.f);
    }
    EXPECT_EQ(v, 1.f);
    Vector3 p{0.f, 0.f, 0.f};
    const Vector3 target{3.f, 4.f, 0.f};
    // The target is 5 away, so the distance covered goes 2, 4, 5, and the fourth call starts on
    // the target.
    for (int i = 0; i < 4; ++i) p = Vector3::MoveTowards(p, target, 2.f);
    EXPECT_EQ(p, target);
    ExpectNear(Vector3::MoveTowards({0.f, 0.f, 0.f}, target, 2.f), {1.2f, 1.6f, 0.f});
    // With no distance left there is no direction to divide by, and the result must not become
    // NaN.
    EXPECT_EQ(Vector3::MoveTowards(target, target, 0.f), target);
}

TEST(Vector2, AngleIsUnsignedDegrees) {
    // Lengths must not matter. For parallel vectors such as (3, 4) and (6, 8), a cosine rounded to
    // just above 1 would give NaN from an arc cosine.
    struct Case { Vector2 a, b; float deg; } cases[] = {
        {{1.f, 0.f}, {0.f, 1.f}, 90.f},   {{1.f, 0.f}, {0.f, -1.f}, 90.f}, {{1.f, 0.f}, {-1.f, 0.f}, 180.f},
        {{2.f, 2.f}, {5.f, 0.f}, 45.f},   {{1.f, 0.f}, {1.f, -1.f}, 45.f}, {{3.f, 4.f}, {6.f, 8.f}, 0.f},
        {{0.f, 0.f}, {1.f, 0.f}, 0.f},    // no direction: no angle
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector2::Angle(c.a, c.b), c.deg, 1e-3f);
        EXPECT_NEAR(Vector2::Angle(c.b, c.a), c.deg, 1e-3f);
    }
}

TEST(Vector3, NormalizedOfATinyVectorStaysZero) {
    // The cases bracket the cutoff: (5e-6, 5e-6) is about 7.1e-6 long and becomes zero, while 2e-5
    // is long enough to be scaled to 1.
    struct Case { Vector3 v; Vector3 n; } cases[] = {
        {{3.f, 0.f, 4.f}, {0.6f, 0.f, 0.8f}}, {{0.f, -2.f, 0.f}, {0.f, -1.f, 0.f}}, {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}},
        {{1e-6f, 0.f, 0.f}, {0.f, 0.f, 0.f}}, {{5e-6f, 5e-6f, 0.f}, {0.f, 0.f, 0.f}},
        {{2e-5f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
    };
    for (const auto& c : cases) {
        ExpectNear(c.v.normalized(), c.n);
        Vector2 n2 = c.v.xy().normalized();
        EXPECT_FALSE(std::isnan(n2.x) || std::isnan(n2.y));
    }
    EXPECT_EQ(Vector2(1e-6f, 0.f).normalized(), Vector2(0.f, 0.f));
}

TEST(Quaternion, SlerpUnclampedHitsItsEndsHalfwayAndBeyond) {
    const Quaternion a = Quaternion::AngleAxis(20.f, {0, 0, 1});
    const Quaternion b = Quaternion::AngleAxis(100.f, {0, 0, 1});
    // The ends are 80 degrees apart, so 1.5 gives 20 + 80 * 1.5 = 140 and -0.25 gives 0.
    struct Case { float t, deg; } cases[] = {{0.f, 20.f}, {1.f, 100.f}, {0.5f, 60.f}, {0.25f, 40.f}, {1.5f, 140.f}, {-0.25f, 0.f}};
    for (const auto& c : cases) {
        Quaternion q = Quaternion::SlerpUnclamped(a, b, c.t);
        ExpectSameRotation(q, Quaternion::AngleAxis(c.deg, {0, 0, 1}));
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.f, 1e-5f);
    }
    // Along the shorter arc: 350 degrees to 10 degrees passes through 0.
    Quaternion mid = Quaternion::SlerpUnclamped(Quaternion::AngleAxis(350.f, {0, 0, 1}), Quaternion::AngleAxis(10.f, {0, 0, 1}), 0.5f);
    // A result a hair below zero is reported as almost 360, so it is folded to a small negative
    // number before the comparison.
    EXPECT_NEAR(mid.zAngle() > 180.f ? mid.zAngle() - 360.f : mid.zAngle(), 0.f, 1e-3f);
    // Equal ends stay put.
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, a, 0.7f), a);
}

TEST(Quaternion, ZAngleIsInZeroTo360) {
    struct Case { float deg, z; } cases[] = {
        {0.f, 0.f}, {90.f, 90.f}, {-90.f, 270.f}, {359.5f, 359.5f}, {360.f, 0.f}, {450.f, 90.f}, {-720.f, 0.f},
        {-0.0001f, 359.9999f}, {180.f, 180.f},
    };
    for (const auto& c : cases) {
        float z = Quaternion::Euler(0.f, 0.f, c.deg).zAngle();
        EXPECT_GE(z, 0.f) << c.deg;
        // The upper end is excluded. Floats just below 360 are about 0.00003 apart, so adding 360
        // to a tiny negative angle can round to 360 itself.
        EXPECT_LT(z, 360.f) << c.deg;
        float diff = std::fabs(z - c.z);
        // The difference is taken around the circle: 359.9999 and 0 are 0.0001 apart, not
        // 359.9999.
        EXPECT_LT(std::min(diff, 360.f - diff), 2e-3f) << c.deg << " gave " << z;
    }
}

TEST(Quaternion, EulerAgreesWithAngleAxisAndRotatesVectors) {
    ExpectSameRotation(Quaternion::Euler(0.f, 0.f, 30.f), Quaternion::AngleAxis(30.f, {0, 0, 1}));
    ExpectSameRotation(Quaternion::Euler(30.f, 0.f, 0.f), Quaternion::AngleAxis(30.f, {1, 0, 0}));
    ExpectSameRotation(Quaternion::Euler(0.f, 30.f, 0.f), Quaternion::AngleAxis(30.f, {0, 1, 0}));
    // About z first, then x, then y.
    Quaternion e = Quaternion::Euler(10.f, 20.f, 30.f);
    // The rightmost factor acts on a vector first, so the product is written in the reverse of the
    // order in which the turns happen.
    Quaternion composed = Quaternion::AngleAxis(20.f, {0, 1, 0}) * Quaternion::AngleAxis(10.f, {1, 0, 0}) *
                          Quaternion::AngleAxis(30.f, {0, 0, 1});
    ExpectSameRotation(e, composed);
    // The axis need not be unit length.
    ExpectSameRotation(Quaternion::AngleAxis(45.f, {0, 0, 7}), Quaternion::AngleAxis(45.f, {0, 0, 1}));
    // These three fix the direction of positive turns: x goes to y about z, y to z about x, and z
    // to x about y.
    ExpectNear(Quaternion::AngleAxis(90.f, {0, 0, 1}) * Vector3{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f});
    ExpectNear(Quaternion::Euler(90.f, 0.f, 0.f) * Vector3{0.f, 1.f, 0.f}, {0.f, 0.f, 1.f});
    ExpectNear(Quaternion::Euler(0.f, 90.f, 0.f) * Vector3{0.f, 0.f, 1.f}, {1.f, 0.f, 0.f});
    // Undoing a rotation.
    Vector3 v{1.f, 2.f, 3.f};
    ExpectNear(e.inverse() * (e * v), v);
    ExpectSameRotation(e * e.inverse(), Quaternion::identity());
}
