#pragma once
#include <array>
#include <cstdint>
#include <string>

// The wheel's rules over plain numbers: which prize a resting angle pays, when the free spin is
// back, and the countdown the free-spin button shows until then.
class SpinWheelRules {
public:
    enum class Kind { Coin, XP, Jackpot };
    // One prize sector: the wheel's resting angles z (degrees) with from < z < to pay it. The
    // sectors are listed clockwise from the pointer and cover the whole turn; the first one runs
    // over 360 (342 to 421 is 342 to 360 and 0 to 61). The wheel is drawn from this table.
    struct Sector {
        float from, to;
        Kind kind;
        int32_t amount;  // coins or XP; for the jackpot, the drawn amount decides
    };
    static const std::array<Sector, 5>& Sectors();
    // What a sector shows: its amount, short enough for a narrow sector ("3.5K", "1.5K XP"), or
    // the phrase "JACKPOT"; and the icon over it.
    static std::string SectorLabel(const Sector& s);
    static const char* SectorIcon(const Sector& s);

    struct Prize {
        bool xp = false;     // XP, else coins
        int32_t amount = 0;  // 0 on a line between two sectors
    };
    // The prize of a resting angle in [0, 360]. `amountDraw` and `kindDraw` are uniform values in
    // [0, 1] used only by the jackpot: the amount (6000, 10000 or 15000 with 0.65, 0.25, 0.10)
    // and then XP below 0.5, else coins.
    static Prize PrizeFor(float z, float amountDraw, float kindDraw);
    static int32_t JackpotAmount(float draw);
    // An angle brought into [0, 360).
    static float Normalize(float z);

    // Seconds since the last free spin (negative when the clock went back).
    static bool IsFree(int64_t elapsedSeconds);
    // hh:mm:ss left of the 8 hours, each part 7 - hours, 59 - minutes, 59 - seconds of the time
    // passed, with at least two digits (a clock set back shows numbers above the usual range).
    static std::string Countdown(int64_t elapsedSeconds);
};
