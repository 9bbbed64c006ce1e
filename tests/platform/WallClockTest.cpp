#include <gtest/gtest.h>
#include "platform/WallClock.h"
#include <cstdlib>
#include <ctime>

using namespace std::chrono;

namespace {
// Runs the test in a fixed time zone with daylight saving, restoring the old one after.
struct Zone {
    std::string old;
    bool had;
    explicit Zone(const char* tz) {
        const char* o = std::getenv("TZ");
        had = o != nullptr;
        if (had) old = o;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone() {
        if (had) setenv("TZ", old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};
}  // namespace

TEST(WallClock, TheOffsetMovesNowAndNothingElse) {
    WallClock::SetOffset(hours(48));
    const auto before = system_clock::now();
    const auto now = WallClock::Now();
    const auto after = system_clock::now();
    EXPECT_GE(now, before + hours(48));
    EXPECT_LE(now, after + hours(48));
    WallClock::AddOffset(-hours(50));
    EXPECT_EQ(WallClock::offset(), -hours(2));
    WallClock::SetOffset(seconds(0));
}

TEST(WallClock, LocalTextIsIsoAndReadsBack) {
    Zone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case { const char* text; bool ok; } cases[] = {
        {"2026-12-23T10:00:00", true},  {"2026-07-01T23:59:59", true},  // winter and summer time
        {"2024-02-29T00:00:00", true},  {"2025-02-29T00:00:00", false},  // leap day only in a leap year
        {"2026-04-31T10:00:00", false}, {"2026-13-01T10:00:00", false}, {"2026-12-23T24:00:00", false},
        {"2026-12-23 10:00:00", false}, {"23.12.2026 10:00:00", false}, {"2026-12-23T10:00", false},
        {"", false},                    {"2026-12-23T10:00:0x", false},
    };
    for (const Case& c : cases) {
        WallClock::TimePoint t;
        ASSERT_EQ(WallClock::FromText(c.text, t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(WallClock::ToText(t), c.text);
        }
    }
    WallClock::TimePoint winter, summer;
    ASSERT_TRUE(WallClock::FromText("2026-01-15T12:00:00", winter));
    ASSERT_TRUE(WallClock::FromText("2026-07-15T12:00:00", summer));
    EXPECT_EQ(system_clock::to_time_t(winter), 1768474800);  // 11:00 UTC
    EXPECT_EQ(system_clock::to_time_t(summer), 1784109600);  // 10:00 UTC
}
