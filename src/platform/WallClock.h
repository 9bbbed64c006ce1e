#pragma once
#include <chrono>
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

    // Local date-time text in ISO 8601 form, "2026-12-23T10:00:00" (whole seconds), the same in
    // every culture so that saved values stay readable when the player's language changes.
    static std::string ToText(TimePoint t);
    // Reads ToText's form back; false for anything else (a saved value that cannot be read
    // counts as missing).
    static bool FromText(const std::string& text, TimePoint& out);

private:
    static std::chrono::seconds offset_;
};
