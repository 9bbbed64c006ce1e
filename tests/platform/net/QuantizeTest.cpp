// The quantisers never give a value a decoder would refuse, whatever the game hands them.
#include "platform/net/Quantize.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
}

TEST(Quantize, Coordinates) {
    struct Case { float units; int32_t steps; };
    // A unit is 16 steps: 1.5 x 16 = 24. Large finite values stop at the limit, but infinities
    // become 0 like NaN.
    for (const Case& c : {Case{0, 0}, Case{1.5f, 24}, Case{-350.03f, -5600}, Case{1e9f, kCoordinateLimit},
                          Case{-1e9f, -kCoordinateLimit}, Case{kNaN, 0}, Case{kInf, 0}, Case{-kInf, 0}}) {
        EXPECT_EQ(QuantizeCoordinate(c.units), c.steps) << c.units;
        EXPECT_TRUE(CoordinateInRange(QuantizeCoordinate(c.units)));
    }
    // Within half a step.
    for (float v : {0.01f, 123.456f, -99999.9f}) EXPECT_NEAR(CoordinateOf(QuantizeCoordinate(v)), v, 0.5f / kCoordinateSteps);
}

TEST(Quantize, Angles) {
    struct Case { float degrees; uint8_t steps; };
    // A turn is 256 steps, so 90 degrees is 64 and -90 wraps to 192. 359.9 comes to about 255.9,
    // rounds to 256 and must wrap to 0.
    for (const Case& c : {Case{0, 0}, Case{90, 64}, Case{-90, 192}, Case{359.9f, 0}, Case{720 + 45, 32}, Case{kNaN, 0},
                          Case{kInf, 0}})
        EXPECT_EQ(QuantizeAngle(c.degrees), c.steps) << c.degrees;
    EXPECT_FLOAT_EQ(AngleOf(64), 90.f);
}

TEST(Quantize, StickStaysWithinOne) {
    struct Case { Vector2 in; QuantizedStick out; };
    // {3, 4} is scaled to {0.6, 0.8}, then by 127 to 76.2 and 101.6, giving 76 and 102. The 1e30
    // pair would overflow a float if squared, yet must keep its direction.
    for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{1, 0}, {127, 0}}, Case{{3, 4}, {76, 102}}, Case{{-0.5f, 0.25f}, {-64, 32}},
                          Case{{kNaN, 1}, {0, 127}}, Case{{kInf, kInf}, {0, 0}}, Case{{1e30f, 1e30f}, {90, 90}}}) {
        const QuantizedStick q = QuantizeStick(c.in);
        EXPECT_EQ(q, c.out) << c.in.x << "," << c.in.y;
        EXPECT_TRUE(StickInRange(q.x, q.y));
        const Vector2 back = StickOf(q);
        // Rounding can lengthen a stick: 76² + 102² = 16180, above 127² = 16129. StickInRange must
        // accept that, and StickOf must still return a length within one.
        EXPECT_LE(back.x * back.x + back.y * back.y, 1.0f + 1e-6f);
    }
    for (int a = 0; a < 360; ++a) {
        const float r = static_cast<float>(a) * 3.14159265f / 180.f;
        const QuantizedStick q = QuantizeStick({std::cos(r), std::sin(r)});
        EXPECT_TRUE(StickInRange(q.x, q.y)) << a;
    }
    // Full deflection is 127 either way, so -128 is refused; 127 on both axes is too long.
    EXPECT_FALSE(StickInRange(-128, 0));
    EXPECT_FALSE(StickInRange(127, 127));
}

TEST(Quantize, Colours) {
    // 0.5 x 255 = 127.5 rounds up to 128, and 2 is clamped to 255. Infinity, on the next line,
    // gives 0 and not full brightness.
    EXPECT_EQ(QuantizeColor({1, 0, 0.5f, 2}), (QuantizedColor{255, 0, 128, 255}));
    EXPECT_EQ(QuantizeColor({kNaN, -1, kInf, 0}), (QuantizedColor{0, 0, 0, 0}));
    EXPECT_EQ(QuantizeColor(ColorOf({10, 20, 30, 40})), (QuantizedColor{10, 20, 30, 40}));
}
