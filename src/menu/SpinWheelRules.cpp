/*
 * Turns a resting angle into a prize, elapsed seconds into the free-spin state and countdown, and
 * a sector into its label and icon. Prize lookup walks one shared sector table, and random draws
 * come in as arguments, so equal inputs give equal results.
 */
#include "menu/SpinWheelRules.h"
#include <cmath>
#include <cstdio>

const std::array<SpinWheelRules::Sector, 5>& SpinWheelRules::Sectors() {
    static const std::array<Sector, 5> sectors = {{
        {342.f, 421.f, Kind::XP, 1500},
        {61.f, 142.f, Kind::Coin, 3500},
        {142.f, 181.f, Kind::Jackpot, 0},
        {181.f, 261.f, Kind::XP, 3000},
        {261.f, 342.f, Kind::Coin, 1500},
    }};
    return sectors;
}

// The tests run in rising order, so a draw of 0.7 fails the first and pays 10000.
int32_t SpinWheelRules::JackpotAmount(float draw) {
    if (draw < 0.65f) return 6000;
    if (draw < 0.9f) return 10000;
    return 15000;
}

SpinWheelRules::Prize SpinWheelRules::PrizeFor(float z, float amountDraw, float kindDraw) {
    for (const Sector& s : Sectors()) {
        // The sector over 360 also holds the small angles: 0 <= z < 61 reads as 360 <= z < 421.
        const bool inside = (z > s.from && z < s.to) || (s.to > 360.f && z >= 0.f && z + 360.f < s.to);
        // Both bounds are strict: 61 fits neither neighbour and falls through to the zero prize.
        if (!inside) continue;
        if (s.kind == Kind::Jackpot) return {kindDraw < 0.5f, JackpotAmount(amountDraw)};
        return {s.kind == Kind::XP, s.amount};
    }
    // Exactly on a line between two sectors.
    return {false, 0};
}

float SpinWheelRules::Normalize(float z) {
    // fmod keeps the sign of z, so -30 stays -30 until the next line makes it 330.
    float r = std::fmod(z, 360.f);
    if (r < 0.f) r += 360.f;
    return r;
}

// The day test is needed because the hour part wraps: 25 hours leaves 1.
bool SpinWheelRules::IsFree(int64_t elapsed) {
    // A whole day, or more than 7 whole hours of the day part: 8 hours or more.
    return elapsed / 86400 >= 1 || (elapsed / 3600) % 24 > 7;
}

std::string SpinWheelRules::Countdown(int64_t elapsed) {
    // 3725 seconds splits into 1, 2 and 5, shown as 06:57:54; 28799 shows 00:00:00, one second
    // before IsFree turns true.
    const long long hours = (elapsed / 3600) % 24, minutes = (elapsed / 60) % 60, seconds = elapsed % 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", 7 - hours, 59 - minutes, 59 - seconds);
    return buf;
}

std::string SpinWheelRules::SectorLabel(const Sector& s) {
    if (s.kind == Kind::Jackpot) return "JACKPOT";
    const int32_t v = s.amount;
    // 3500 reads "3.5K", 15000 "15K".
    std::string text = std::to_string(v);
    if (v >= 1000) {
        // Integer division cuts rather than rounds: 1250 would read 1.2K.
        const int32_t whole = v / 1000, tenth = (v % 1000) / 100;
        text = std::to_string(whole) + (tenth ? "." + std::to_string(tenth) : "") + "K";
    }
    return s.kind == Kind::XP ? text + " XP" : text;
}

const char* SpinWheelRules::SectorIcon(const Sector& s) {
    return s.kind == Kind::Jackpot ? "icon_star" : s.kind == Kind::XP ? "icon_xp" : "icon_coin";
}
