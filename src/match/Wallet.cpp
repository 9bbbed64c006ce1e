/*
 * Reads and changes two saved balances, doing the sums in 64 bits and clamping them to the int
 * range before saving.
 */
#include "match/Wallet.h"
#include "platform/PlayerPrefs.h"
#include <algorithm>
#include <limits>

namespace {
constexpr const char* kCoinKey = "Coin";
constexpr const char* kXPKey = "XP";

// A sum saved as an int stops at the int's ends rather than wrapping around.
int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void Add(const char* key, int64_t amount) {
    PlayerPrefs::SetInt(key, Saturated(static_cast<int64_t>(PlayerPrefs::GetInt(key)) + amount));
}
}  // namespace

int32_t Wallet::Coins() { return PlayerPrefs::GetInt(kCoinKey); }

int32_t Wallet::XP() { return PlayerPrefs::GetInt(kXPKey); }

void Wallet::EarnCoins(int32_t amount) { Add(kCoinKey, amount); }

bool Wallet::TrySpendCoins(int32_t price) {
    if (Coins() < price) return false;
    // Widened before negating, since the smallest int has no positive counterpart in 32 bits.
    Add(kCoinKey, -static_cast<int64_t>(price));
    return true;
}

int32_t Wallet::EarnXP(int32_t amount, const std::vector<int32_t>& levelXPValues) {
    const int64_t xp = XP();
    int64_t next = xp + amount;
    // With a last threshold of 1000, 900 saved and 300 earned, 1000 is saved and 100 returned.
    if (!levelXPValues.empty()) next = std::min<int64_t>(next, levelXPValues.back());
    const int32_t saved = Saturated(next);
    PlayerPrefs::SetInt(kXPKey, saved);
    return Saturated(saved - xp);
}

// Pass the XP that EarnXP returned, not the amount asked for: the cap may have cut it, and the
// full amount would take too much back.
void Wallet::RefundMatchPay(int32_t coins, int32_t xp) {
    Add(kCoinKey, -static_cast<int64_t>(coins));
    Add(kXPKey, -static_cast<int64_t>(xp));
}
