#pragma once
#include <cstdint>
#include <vector>

// The player's coins and XP, kept in the saved keys "Coin" and "XP". This is their only writer, so
// every payment, purchase and cap is decided in one place: a balance saturates at the largest int
// instead of wrapping, and XP never climbs past the last level's threshold.
class Wallet {
public:
    static int32_t Coins();
    static int32_t XP();

    // Pays coins to the player (a negative amount takes them away, never past the smallest int).
    static void EarnCoins(int32_t amount);
    // Pays for something: false, and the balance untouched, when it is short of `price`.
    static bool TrySpendCoins(int32_t price);
    // Pays XP up to the last threshold of `levelXPValues` (no cap without a table) and returns
    // what was added, which is negative when the saved XP was already above the cap.
    static int32_t EarnXP(int32_t amount, const std::vector<int32_t>& levelXPValues);
    // Hands back a match's pay when its life continues: it is paid again at the real end.
    static void RefundMatchPay(int32_t coins, int32_t xp);
};
