/*
 * Tests the coin and experience balances through the Wallet functions, on top of a preference
 * store opened in a temporary folder. Start writes both balances straight into the store, the
 * Wallet call changes them, and the result is read back through Wallet or PlayerPrefs. Because the
 * "Coin" and "XP" keys are shared state, table-driven tests call Start again for each case.
 */
#include "match/Wallet.h"
#include "platform/PlayerPrefs.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <limits>
#include <random>

namespace fs = std::filesystem;

namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A fresh preference store on disk for each case.
class WalletTest : public ::testing::Test {
protected:
    fs::path tmp;
    void SetUp() override {
        std::random_device rd;
        tmp = fs::temp_directory_path() / ("gleamio-wallet-" + std::to_string(rd()));
        fs::create_directories(tmp);
        ASSERT_TRUE(PlayerPrefs::Open(tmp.string()));
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    void Start(int32_t coins, int32_t xp) {
        PlayerPrefs::SetInt("Coin", coins);
        PlayerPrefs::SetInt("XP", xp);
    }
};

TEST_F(WalletTest, EarningCoinsSaturatesInsteadOfWrapping) {
    // Sums are held at the int32_t limits: kMax - 5 plus 10 stops at kMax, and kMin + 3 minus 10
    // stops at kMin. A negative amount is allowed and lowers the balance.
    struct Case { int32_t start, amount, after; } cases[] = {
        {0, 90, 90}, {100, -40, 60}, {kMax - 5, 10, kMax}, {kMax, kMax, kMax}, {kMin + 3, -10, kMin}, {7, 0, 7},
    };
    for (const auto& c : cases) {
        Start(c.start, 0);
        Wallet::EarnCoins(c.amount);
        EXPECT_EQ(Wallet::Coins(), c.after) << c.start << " + " << c.amount;
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), c.after);
    }
}

TEST_F(WalletTest, SpendingNeedsTheWholePrice) {
    // A refused purchase takes nothing, so 999 stays 999 against a price of 1000. A negative price
    // counts as paid and adds to the balance: 10 - (-5) gives 15.
    struct Case { int32_t start, price; bool paid; int32_t after; } cases[] = {
        {1000, 1000, true, 0}, {999, 1000, false, 999}, {5000, 1200, true, 3800}, {0, 0, true, 0},
        {kMax, 1, true, kMax - 1}, {10, -5, true, 15},
    };
    for (const auto& c : cases) {
        Start(c.start, 0);
        EXPECT_EQ(Wallet::TrySpendCoins(c.price), c.paid) << c.start << " - " << c.price;
        EXPECT_EQ(Wallet::Coins(), c.after) << c.start << " - " << c.price;
    }
}

TEST_F(WalletTest, XPStopsAtTheLastThreshold) {
    const std::vector<int32_t> table{0, 100, 300, 600};
    // The return value is the change really made, not the amount asked for: 500 + 250 is cut to
    // the last threshold 600, so 100 is returned. With an empty table only the integer limit
    // holds, and kMax - 1 plus 10 returns 1.
    struct Case { int32_t start, amount, added, after; bool capped; } cases[] = {
        {0, 250, 250, 250, true}, {500, 250, 100, 600, true}, {600, 10, 0, 600, true},
        {700, 10, -100, 600, true},  // above the cap already (an older, longer table)
        {500, 250, 250, 750, false}, {kMax - 1, 10, 1, kMax, false},
    };
    for (const auto& c : cases) {
        Start(0, c.start);
        EXPECT_EQ(Wallet::EarnXP(c.amount, c.capped ? table : std::vector<int32_t>{}), c.added) << c.start;
        EXPECT_EQ(Wallet::XP(), c.after) << c.start;
        EXPECT_EQ(Wallet::Coins(), 0);
    }
}

TEST_F(WalletTest, ARefundHandsBackAMatchsPay) {
    Start(2000, 400);
    Wallet::EarnCoins(860);
    // 400 + 300 is cut to 600, so 200 was added. The refund must be given that 200; taking back
    // the full 300 would leave 300 instead of 400.
    const int32_t xp = Wallet::EarnXP(300, {0, 100, 600});
    EXPECT_EQ(xp, 200);
    Wallet::RefundMatchPay(860, xp);
    EXPECT_EQ(Wallet::Coins(), 2000);
    EXPECT_EQ(Wallet::XP(), 400);
}
}  // namespace
