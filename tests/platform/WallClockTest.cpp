/*
 * Checks a clock that can be shifted by an offset or held at one moment, and its conversion
 * between local ISO text and time. Offset and hold are static state shared by the whole process,
 * so the tests that change them put them back before they end. The text tests fix the time zone
 * for their own duration, because the same text means another moment in another zone.
 */
#include <gtest/gtest.h>
#include "platform/WallClock.h"
#include <cstdlib>
#include <ctime>

using namespace std::chrono;

namespace {
// Runs the test in a fixed time zone with daylight saving, restoring the old one after.
struct Zone {
    std::string old;
    // Tells a variable that was not set from one set to an empty text, so the destructor can
    // restore either.
    bool had;
    explicit Zone(const char* tz) {
        const char* o = std::getenv("TZ");
        had = o != nullptr;
        // The text is copied because the setenv below may invalidate the pointer getenv returned.
        if (had) old = o;
        setenv("TZ", tz, 1);
        // Makes the C library read the changed variable again.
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
    // The system clock runs on between calls, so the shifted time is bracketed by a reading before
    // and one after instead of being compared for equality.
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
    // One hour ahead of UTC in winter and two in summer, so noon below is 11:00 UTC in January and
    // 10:00 UTC in July.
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

TEST(WallClock, SecondsReadEveryYearAndATimePointOnlyTheYearsItHolds) {
    Zone zone("UTC0");
    // A 64-bit count of nanoseconds reaches only about 292 years either side of 1970, while whole
    // seconds reach the years 1 and 9999 with ease. The same text can therefore be read as seconds
    // and still be refused as a time point.
    struct Case { const char* text; int64_t seconds; bool timePoint; } cases[] = {
        {"1970-01-01T00:00:01", 1, true},
        {"2026-12-23T10:00:00", 1798020000, true},
        {"0001-01-01T00:00:00", -62135596800, false},  // "never", far before what a time point holds
        {"9999-12-31T23:59:59", 253402300799, false},
    };
    for (const Case& c : cases) {
        int64_t s = 0;
        ASSERT_TRUE(WallClock::SecondsFromText(c.text, s)) << c.text;
        EXPECT_EQ(s, c.seconds) << c.text;
        EXPECT_EQ(WallClock::SecondsToText(s), c.text);
        WallClock::TimePoint t;
        EXPECT_EQ(WallClock::FromText(c.text, t), c.timePoint) << c.text;
    }
    int64_t s = 0;
    // One second before the earliest text accepted above: year 0 is refused.
    EXPECT_FALSE(WallClock::SecondsFromText("0000-12-31T23:59:59", s));
}

TEST(WallClock, AHeldClockStandsStillWithItsOffset) {
    WallClock::TimePoint at;
    ASSERT_TRUE(WallClock::FromText("2026-12-23T10:00:00", at));
    WallClock::Hold(at);
    WallClock::SetOffset(hours(8));
    // Exact equality is possible here, since a held clock does not move between calls.
    EXPECT_EQ(WallClock::Now(), at + hours(8));
    EXPECT_EQ(WallClock::NowSeconds(), system_clock::to_time_t(at) + 8 * 3600);
    WallClock::SetOffset(seconds(0));
    WallClock::Release();
    const auto before = system_clock::now();
    EXPECT_GE(WallClock::Now(), before) << "the system clock again";
}
