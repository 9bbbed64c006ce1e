#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// The local date and time as the player's device reads it, for saved date-times (daily bonus,
// spin wheel). A settable offset moves it forward or back, so a scripted run can live through a
// day in a second; the game's simulated time never reads this clock.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    // The system clock plus the offset.
    static TimePoint Now();
    static void SetOffset(std::chrono::seconds offset) { offset_ = offset; }
    static void AddOffset(std::chrono::seconds delta) { offset_ += delta; }
    static std::chrono::seconds offset() { return offset_; }
    // Tests: the clock stands still at `at` (plus the offset) until Release(), so a countdown
    // reads the same on a slow machine.
    static void Hold(TimePoint at);
    static void Release();
    // Now in whole seconds since 1970 (UTC), as the saved texts count them.
    static int64_t NowSeconds();

    // Local date-time text in ISO 8601 form, "2026-12-23T10:00:00" (whole seconds), the same in
    // every culture so that saved values stay readable when the player's language changes.
    static std::string ToText(TimePoint t);
    // Reads ToText's form back; false for anything else (a saved value that cannot be read
    // counts as missing).
    static bool FromText(const std::string& text, TimePoint& out);
    // The same reading in whole seconds since 1970, for any year 1 to 9999 (a time point holds
    // only some 290 years around 1970; the daily bonus stores year 1 as "never").
    static bool SecondsFromText(const std::string& text, int64_t& out);
    // Seconds since 1970 as local ISO 8601 text; empty when the year is outside 1 to 9999.
    static std::string SecondsToText(int64_t seconds);

private:
    static std::chrono::seconds offset_;
    static bool held_;
    static TimePoint heldAt_;
};
