#include "menu/RewardsFixture.h"
#include "menu/DailyBonusPanel.h"
#include "platform/NotificationScheduler.h"
#include "platform/ui/Button.h"

TEST(DailyBonusRules, WholeDaysSinceTheLastCollectionPickTheCard) {
    constexpr int64_t H = 3600, D = 24 * H;
    struct Case {
        int32_t currentDay, cards;
        int64_t elapsed;
        int32_t offered;  // 0: the panel stays closed
    } cases[] = {
        {4, 7, D - 60, 0},            // 23 h 59 min: still the same bonus day
        {4, 7, D, 4},                 // a whole day: the next card
        {4, 7, 2 * D - 1, 4},         // under two days: still the next card
        {4, 7, 2 * D, 1},             // two days: the run starts again
        {8, 7, D, 7},                 // past the last card: the last one repeats
        {1, 7, 2000LL * 365 * D, 1},  // never collected ("year 1")
        {4, 7, -D + 1, 0},            // clock back by less than a day: nothing
        {4, 7, -D, 1},                // clock back by a day: the run starts again
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyBonusPanel::DayToOffer(c.currentDay, c.cards, c.elapsed), c.offered)
            << c.currentDay << " of " << c.cards << " after " << c.elapsed << " s";
}

class DailyBonusTest : public RewardsFixture {
protected:
    // The active card: the one whose collect button shows; 0 when none does.
    int ActiveCard() {
        int active = 0;
        for (const auto& item : menu().dailyBonusPanel().items())
            if (Shown("Day" + std::to_string(item->index) + "/CollectButton")) {
                EXPECT_EQ(active, 0) << "two cards offered";
                active = item->index;
            }
        return active;
    }
};

TEST_F(DailyBonusTest, AFreshInstallCollectsDayOneBeforeItLoadsAndIsRemindedTomorrow) {
    PlayerPrefs::SetString("LastPlayedTime", "");  // as never written
    At("2026-12-20T10:00:00");
    Build();
    ASSERT_TRUE(menu().IsDailyBonusPanelShown());
    EXPECT_EQ(menu().dailyBonusPanel().items().size(), 7u);
    EXPECT_EQ(TextOf("Day3/dayHeaderText"), "Day 3");
    EXPECT_EQ(TextOf("Day3/coinText"), "250");
    // The loading waits for the day's card.
    EXPECT_FALSE(Shown("loadingText"));
    Seconds(1.1);
    EXPECT_EQ(ActiveCard(), 1);
    EXPECT_FALSE(Tap("Day2/CollectButton"));
    ASSERT_TRUE(Tap("Day1/CollectButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 100);
    EXPECT_EQ(TextOf("coinText"), "100");
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentDayValue"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayedTime"), "2026-12-20T10:00:00");
    ASSERT_NE(gm().services.notifications, nullptr);
    EXPECT_EQ(gm().services.notifications->notifications().size(), 1u);
    // A second press while it slides away (a key, past the blocker) pays nothing more.
    W<Button>("Day1/CollectButton")->Click();
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 100);
    EXPECT_TRUE(Shown("loadingText"));
    Seconds(2.1);
    EXPECT_FALSE(menu().IsDailyBonusPanelShown());
    EXPECT_TRUE(Shown("PlayButton"));
    EXPECT_FALSE(menu().isFirstInit);
}

TEST_F(DailyBonusTest, DayThreeAtTenOpensDayFourAtTenTheNextDayAndDayOneAfterAGap) {
    PlayerPrefs::SetInt("CurrentDayValue", 3);
    PlayerPrefs::SetString("LastPlayedTime", "2026-12-19T09:00:00");
    At("2026-12-20T10:00:00");
    Build();
    Seconds(1.1);
    ASSERT_EQ(ActiveCard(), 3);
    ASSERT_TRUE(Tap("Day3/CollectButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250);

    // 09:59 the next day: less than a whole day, no panel, the menu loads at once.
    At("2026-12-21T09:59:00");
    Restart();
    EXPECT_FALSE(menu().IsDailyBonusPanelShown());
    EXPECT_TRUE(Shown("loadingText"));

    At("2026-12-21T10:00:00");
    Restart();
    ASSERT_TRUE(menu().IsDailyBonusPanelShown());
    Seconds(1.1);
    EXPECT_EQ(ActiveCard(), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentDayValue"), 4);

    // Not collected, and back two days later: the run starts again at the first card.
    At("2026-12-23T10:00:00");
    Restart();
    Seconds(1.1);
    EXPECT_EQ(ActiveCard(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentDayValue"), 1);
}

TEST_F(DailyBonusTest, ADayPastTheLastCardOffersTheLastCardAgain) {
    PlayerPrefs::SetInt("CurrentDayValue", 8);
    PlayerPrefs::SetString("LastPlayedTime", "2026-12-19T10:00:00");
    At("2026-12-20T12:00:00");
    Build();
    Seconds(1.1);
    EXPECT_EQ(ActiveCard(), 7);
    ASSERT_TRUE(Tap("Day7/CollectButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 1200);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentDayValue"), 8);
}

TEST_F(DailyBonusTest, AnUnreadableOrFutureSavedTimeStartsTheRunAgain) {
    struct Case {
        const char* saved;
        const char* now;
    } cases[] = {
        {"20/12/2026 10:00:00", "2026-12-20T10:00:00"},   // another culture's text
        {"2026-12-22T10:00:00", "2026-12-20T10:00:00"},   // the clock was set back two days
        {"2026-02-30T10:00:00", "2026-12-20T10:00:00"},   // no such day
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("CurrentDayValue", 5);
        PlayerPrefs::SetString("LastPlayedTime", c.saved);
        At(c.now);
        Restart();
        Seconds(1.1);
        EXPECT_EQ(ActiveCard(), 1) << c.saved;
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentDayValue"), 1) << c.saved;
    }
    // A text that could not be read is replaced by "never".
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayedTime"), DailyBonusPanel::kNever);
}
