/*
 * Draws from the seeded Random generator and checks its bounds and its repeatability. The
 * generator's state is shared by all callers, so each test, and each run of draw, calls InitState
 * before it draws. The statistical checks therefore see the same numbers on every run.
 */
#include <gtest/gtest.h>
#include "platform/Random.h"
#include <climits>
#include <set>
#include <vector>

TEST(Random, IntRangeCoversItsLowerBoundAndNeverItsUpper) {
    Random::InitState(7);
    struct Case { int32_t a, b; } cases[] = {{0, 3}, {-2, 2}, {5, 6}, {-10, -7}, {100, 108}};
    for (const auto& c : cases) {
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            int32_t v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        // Range(-2, 2) must give -2, -1, 0 and 1, so four distinct values. The widest case has
        // eight, and 2000 draws leave practically no chance of missing one.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a)) << c.a << ".." << c.b;  // every value came up
    }
    // The widest span works too.
    for (int i = 0; i < 1000; ++i) EXPECT_NE(Random::Range(INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST(Random, EmptyRangesGiveTheirLowerBound) {
    Random::InitState(3);
    // The reversed pair {9, 2} gives 9, the first argument, not the smaller one.
    struct Case { int32_t a, b; } cases[] = {{4, 4}, {-1, -1}, {9, 2}};
    for (const auto& c : cases) EXPECT_EQ(Random::Range(c.a, c.b), c.a);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, FloatRangeAndValueStayInsideTheirClosedRanges) {
    Random::InitState(11);
    struct Case { float a, b; } cases[] = {{0.f, 1.f}, {-3.f, 5.f}, {10.f, 10.5f}, {-1.f, -2.f}};
    for (const auto& c : cases) {
        // The float form takes its ends in either order: {-1, -2} draws between -2 and -1.
        float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        float least = hi, most = lo;
        for (int i = 0; i < 5000; ++i) {
            float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // Spread over the whole range, not bunched at one end.
        EXPECT_LT(least, lo + (hi - lo) * 0.01f);
        EXPECT_GT(most, hi - (hi - lo) * 0.01f);
    }
    double sum = 0.0;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        sum += v;
    }
    // The mean of 20000 uniform draws strays by about 0.002, so 0.02 leaves ample room.
    EXPECT_NEAR(sum / 20000.0, 0.5, 0.02);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::Range(0, 1000));
            out.push_back(Random::Range(-5.f, 5.f));
            out.push_back(Random::value());
        }
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_EQ(draw(0), draw(0));
    EXPECT_NE(draw(42), draw(43));
    EXPECT_NE(draw(0), draw(1));
}
