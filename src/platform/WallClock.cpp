/*
 * Reads the system clock, or a held time in its place, and converts between time points, seconds
 * since 1970 and local date-time text. The offset and the held time are static, so a change
 * affects all callers, and they have no lock. The time point conversions go through the versions
 * in seconds, which do the formatting and parsing.
 */
#include "platform/WallClock.h"
#include <cstdio>
#include <ctime>

std::chrono::seconds WallClock::offset_{0};
bool WallClock::held_ = false;
WallClock::TimePoint WallClock::heldAt_{};

// The offset also applies to a held clock, so AddOffset still moves the time while it is held.
WallClock::TimePoint WallClock::Now() { return (held_ ? heldAt_ : std::chrono::system_clock::now()) + offset_; }

void WallClock::Hold(TimePoint at) {
    held_ = true;
    heldAt_ = at;
}

void WallClock::Release() { held_ = false; }

// Floors rather than truncates, so half a second before 1970 counts as -1 and not 0.
int64_t WallClock::NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::floor<std::chrono::seconds>(Now()).time_since_epoch())
        .count();
}

std::string WallClock::ToText(TimePoint t) {
    return SecondsToText(std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::floor<std::chrono::seconds>(t).time_since_epoch())
                             .count());
}

std::string WallClock::SecondsToText(int64_t seconds) {
    const std::time_t s = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&s, &tm)) return {};
    const long long year = static_cast<long long>(tm.tm_year) + 1900;
    // Four-digit years keep the text at 19 characters, the only length SecondsFromText accepts.
    if (year < 1 || year > 9999) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d", year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return buf;
}

bool WallClock::FromText(const std::string& text, TimePoint& out) {
    int64_t s = 0;
    if (!SecondsFromText(text, s)) return false;
    // Beyond what a time point holds (about 1678 to 2262): not a time this clock can name.
    constexpr int64_t kLimit = 9'000'000'000LL;
    // Tested before the conversion, because a count of seconds beyond the clock's range would
    // overflow its finer ticks.
    if (s < -kLimit || s > kLimit) return false;
    out = std::chrono::system_clock::time_point(std::chrono::seconds(s));
    return true;
}

bool WallClock::SecondsFromText(const std::string& text, int64_t& out) {
    // The length test comes first, so the fixed positions read here and below are within the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return false;
    // Accepts digits only, so signs and spaces fail and the values cannot be negative.
    auto number = [&text](size_t at, size_t len, int& v) {
        v = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            v = v * 10 + (text[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d) || !number(11, 2, h) || !number(14, 2, mi) ||
        !number(17, 2, s))
        return false;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;  // whatever daylight saving says for that local time
    const std::tm asked = tm;
    const std::time_t t = std::mktime(&tm);
    // mktime rolls impossible dates over (31 April becomes 1 May): those are not dates.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon ||
        tm.tm_year != asked.tm_year)
        return false;
    out = static_cast<int64_t>(t);
    return true;
}
