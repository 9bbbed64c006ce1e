#include "menu/RewardsFixture.h"
#include "menu/SpinWheelRules.h"
#include "platform/AdNetwork.h"
#include "platform/NotificationScheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include <cmath>

// The cases sit on both sides of the borders: 60.9 still pays 1500 XP, while 61 is a line and pays
// 0. One sector runs through the zero point, from just above 342 round to just below 61, so 0 and
// 360 give the same prize.
TEST(SpinWheelRules, TheRestingAngleChoosesThePrizeAndTheLinesPayNothing) {
    struct Case {
        float z;
        bool xp;
        int32_t amount;
    } cases[] = {
        {0.f, true, 1500},    {60.9f, true, 1500},  {61.f, false, 0},     {100.f, false, 3500}, {141.9f, false, 3500},
        {142.f, false, 0},    {181.f, false, 0},    {200.f, true, 3000},  {261.f, false, 0},    {300.f, false, 1500},
        {342.f, false, 0},    {342.1f, true, 1500}, {360.f, true, 1500},
    };
    for (const Case& c : cases) {
        // The two draws matter just for the jackpot, so zeros will do for these angles.
        const SpinWheelRules::Prize p = SpinWheelRules::PrizeFor(c.z, 0.f, 0.f);
        EXPECT_EQ(p.xp, c.xp) << c.z;
        EXPECT_EQ(p.amount, c.amount) << c.z;
    }
}

// The first draw picks the amount: below 0.65 gives 6000, from 0.65 gives 10000 and from 0.9 gives
// 15000. The second picks the kind: XP below 0.5, coins from 0.5 up. The angle 160 lies inside the
// jackpot, between the lines at 142 and 181.
TEST(SpinWheelRules, TheJackpotDrawsItsAmountThenCoinsOrXP) {
    struct Case {
        float amountDraw, kindDraw;
        bool xp;
        int32_t amount;
    } cases[] = {
        {0.f, 0.f, true, 6000},     {0.649f, 0.499f, true, 6000}, {0.65f, 0.5f, false, 10000},
        {0.899f, 1.f, false, 10000}, {0.9f, 0.2f, true, 15000},    {1.f, 0.9f, false, 15000},
    };
    for (const Case& c : cases) {
        const SpinWheelRules::Prize p = SpinWheelRules::PrizeFor(160.f, c.amountDraw, c.kindDraw);
        EXPECT_EQ(p.xp, c.xp) << c.amountDraw << " " << c.kindDraw;
        EXPECT_EQ(p.amount, c.amount) << c.amountDraw << " " << c.kindDraw;
    }
}

// The countdown shows eight hours less the elapsed time less one second: 0 elapsed gives 28799 s,
// or 07:59:59, and 7:59:30 gives 29 s. The 30-hour case guards against looking at the hours of the
// day alone, which would be 6 and keep the spin locked.
TEST(SpinWheelRules, TheFreeSpinComesBackAfterEightHoursAndTheCountdownShowsWhatIsLeft) {
    constexpr int64_t H = 3600, M = 60;
    struct Case {
        int64_t elapsed;
        bool free;
        const char* countdown;  // only when not free
    } cases[] = {
        {0, false, "07:59:59"},
        {7 * H + 59 * M + 30, false, "00:00:29"},
        {7 * H + 59 * M + 59, false, "00:00:00"},
        {8 * H, true, ""},
        {23 * H + 59 * M, true, ""},
        {30 * H, true, ""},  // a day and some hours
        {-2 * H, false, "09:59:59"},  // the clock went back: above the usual range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpinWheelRules::IsFree(c.elapsed), c.free) << c.elapsed;
        if (!c.free) {
            EXPECT_EQ(SpinWheelRules::Countdown(c.elapsed), c.countdown) << c.elapsed;
        }
    }
}

class SpinWheelTest : public RewardsFixture {
protected:
    // Past the first start's day card and loading, on the menu.
    void OnMenu(const char* now = "2026-12-20T10:00:00") {
        // The clock is held before Build so the start-up code reads this time. LastPlayedTime gets
        // the same moment, so the daily bonus counts as already collected.
        At(now);
        PlayerPrefs::SetString("LastPlayedTime", now);
        Build();
        Seconds(2.1);
        ASSERT_TRUE(Shown("PlayButton"));
    }
    void OpenWheel() {
        ASSERT_TRUE(Tap("SpinWheelPanelButton"));
        Seconds(1.1);
        ASSERT_TRUE(menu().IsSpinWheelPanelShown());
    }
    // Button 1 is the timed free spin and button 0 the one paid for by a video.
    Button* TimeButton() { return W<Button>("spinWheelBuyButtons/1"); }
    Button* AdsButton() { return W<Button>("spinWheelBuyButtons/0"); }
};

TEST_F(SpinWheelTest, ANewPlayersFirstSpinIsFreeAndPaysThePrizeOfWhereTheWheelStops) {
    OnMenu();
    // Written 9 hours back at the first start.
    EXPECT_EQ(PlayerPrefs::GetString("LastTimeSpinWheel"), "2026-12-20T01:00:00");
    EXPECT_TRUE(menu().IsSpinWheelFree());
    EXPECT_TRUE(Shown("spinWheelButtonTextAnimation"));
    EXPECT_EQ(TextOf("spinWheelButtonTextAnimation"), "FREE");
    OpenWheel();
    EXPECT_EQ(TextOf("spinWheelTimeButtonText"), "FREE");
    const size_t reminders = gm().services.notifications->notifications().size();
    ASSERT_TRUE(Tap("spinWheelBuyButtons/1"));
    EXPECT_EQ(PlayerPrefs::GetString("LastTimeSpinWheel"), "2026-12-20T10:00:00");
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SpinWheelCounter"), 1);
    EXPECT_FALSE(menu().IsSpinWheelFree());
    EXPECT_EQ(gm().services.notifications->notifications().size(), reminders + 1);
    // While it turns: no way out, no second spin.
    EXPECT_TRUE(menu().IsSpinWheelSpinning());
    EXPECT_FALSE(Tap("spinWheelPanel/ExitButton"));
    EXPECT_FALSE(Shown("spinWheelBuyButtons/1"));
    EXPECT_FALSE(menu().Back() && !menu().IsSpinWheelPanelShown());
    const float start = menu().spinWheelPanel().wheelAngle();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(menu().spinWheelPanel().wheelAngle(), start);  // it waits 0.4 s first
    const int32_t coins = PlayerPrefs::GetInt("Coin"), xp = PlayerPrefs::GetInt("XP");
    // At most 0.4 + 6 + 4.5 seconds.
    int frames = 0;
    while (menu().IsSpinWheelSpinning() && frames < 11 * 60) {
        Frames(1);
        ++frames;
    }
    ASSERT_FALSE(menu().IsSpinWheelSpinning());
    EXPECT_GE(frames, static_cast<int>((0.4 + 3 + 2 - 0.3) * 60) - 1);
    const float z = menu().spinWheelPanel().wheelAngle();
    ASSERT_TRUE(menu().IsEarnPanelShown());
    const int32_t gotCoins = PlayerPrefs::GetInt("Coin") - coins, gotXP = PlayerPrefs::GetInt("XP") - xp;
    const SpinWheelRules::Prize expected = SpinWheelRules::PrizeFor(z, 0.f, 0.f);
    const int32_t got = gotCoins + gotXP;
    if (z > 142.f && z < 181.f) {
        EXPECT_TRUE(got == 6000 || got == 10000 || got == 15000) << got;
    } else {
        EXPECT_EQ(gotXP > 0, expected.xp) << z;
        EXPECT_EQ(got, expected.amount) << z;
    }
    EXPECT_EQ(TextOf("earnCoinText"), "Earn " + std::to_string(got));
    EXPECT_EQ(Shown("earnPanelXPImage"), gotXP > 0);
    EXPECT_EQ(Shown("earnPanelCoinImage"), gotXP == 0);
    // The wheel can be left again, and the free spin now counts down.
    EXPECT_TRUE(Shown("spinWheelBuyButtons/1"));
    EXPECT_TRUE(W<Button>("spinWheelPanel/ExitButton")->interactable);
    EXPECT_FALSE(TimeButton()->interactable);
    const bool levelUp = gm().GetPlayerLevel() > gm().lastPlayerLevel;
    // Its button answers once the prize card is up.
    EXPECT_FALSE(Tap("earnPanel/ExitButton"));
    Seconds(1.1);
    ASSERT_TRUE(Tap("earnPanel/ExitButton"));
    Seconds(1.1);
    EXPECT_FALSE(menu().IsEarnPanelShown());
    // Back on the wheel with its backdrop, unless the prize raised the level: that card closes it.
    EXPECT_EQ(menu().IsLevelUpPanelShown(), levelUp);
    EXPECT_EQ(menu().IsSpinWheelPanelShown(), !levelUp);
    EXPECT_TRUE(menu().IsBlackPanelShown());
    if (!levelUp) {
        EXPECT_EQ(TextOf("coinText"), std::to_string(PlayerPrefs::GetInt("Coin")));
    }
}

// Eight hours after 02:00:00 is 10:00:00. At 09:59:30 there are 30 s left, shown as 29.
TEST_F(SpinWheelTest, TheCountdownAtSevenHoursFiftyNineAndAHalfShowsTwentyNineSecondsThenFree) {
    PlayerPrefs::SetString("LastTimeSpinWheel", "2026-12-20T02:00:00");
    OnMenu("2026-12-20T09:59:30");
    EXPECT_FALSE(menu().IsSpinWheelFree());
    EXPECT_FALSE(Shown("spinWheelButtonTextAnimation"));
    OpenWheel();
    EXPECT_EQ(TextOf("spinWheelTimeButtonText"), "00:00:29");
    EXPECT_FALSE(TimeButton()->interactable);
    // Even a press that gets past the button takes no spin.
    menu().ClickSpinWheelButton(static_cast<int>(MenuUIManager::SpinWheelBuyType::Time));
    EXPECT_FALSE(menu().IsSpinWheelSpinning());
    At("2026-12-20T10:00:00");
    // The held clock does not move with game time. This second just lets the panel's repeating
    // check run and notice the new time.
    Seconds(1.0);
    EXPECT_EQ(TextOf("spinWheelTimeButtonText"), "FREE");
    EXPECT_TRUE(TimeButton()->interactable);
    // In another language at once, on the wheel and on the menu's button.
    Localization::SetLanguage("Japanese");
    Frames(1);
    EXPECT_EQ(TextOf("spinWheelTimeButtonText"), Localization::Get("FREE"));
    EXPECT_EQ(TextOf("spinWheelButtonTextAnimation"), Localization::Get("FREE"));
    // Without a real translation the two checks above would pass on the English word.
    EXPECT_NE(Localization::Get("FREE"), "FREE");
    // Closing the wheel stops both of its timers.
    ASSERT_TRUE(Tap("spinWheelPanel/ExitButton"));
    EXPECT_FALSE(menu().IsInvoking("CheckSpinWheelRealTime"));
    EXPECT_FALSE(menu().IsInvoking("CheckSpinWheelVideoAds"));
}

TEST_F(SpinWheelTest, TheVideoButtonLightsUpWithAReadyAdAndAWatchedAdSpinsWithoutTouchingTheTimer) {
    scene["adNetwork"]["loadDelay"] = 0.5;
    PlayerPrefs::SetString("LastTimeSpinWheel", "2026-12-20T08:00:00");
    OnMenu();
    OpenWheel();
    EXPECT_FALSE(AdsButton()->interactable);
    EXPECT_EQ(AdsButton()->color, menu().videoAdsNotAvailableColor);
    EXPECT_FALSE(Tap("spinWheelBuyButtons/0"));
    // The world is already built, so changing the scene's fillRate would come too late; the
    // running network is changed instead.
    world->adNetwork->SetFillRate(1.f);
    // A new request goes out once the hold-off allows, then loads.
    for (int i = 0; i < 20 * 60 && !AdsButton()->interactable; ++i) Frames(1);
    ASSERT_TRUE(AdsButton()->interactable);
    EXPECT_EQ(AdsButton()->color, menu().videoAdsAvailableColor);
    world->adNetwork->WatchNext(AdNetwork::Viewer::WatchFull);
    ASSERT_TRUE(Tap("spinWheelBuyButtons/0"));
    EXPECT_FALSE(menu().IsSpinWheelSpinning());  // not before the video has paid
    for (int i = 0; i < 60 * 60 && !menu().IsSpinWheelSpinning(); ++i) Frames(1);
    EXPECT_TRUE(menu().IsSpinWheelSpinning());
    EXPECT_EQ(PlayerPrefs::GetString("LastTimeSpinWheel"), "2026-12-20T08:00:00");
    // The counter follows the timed spins; one paid for by a video leaves it alone.
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SpinWheelCounter"), 0);
}

// The prize is paid by passing an angle straight in, with no spin. XP starts 100 below the last
// threshold, so 3000 more is cut to 100, while the card still says 3000.
TEST_F(SpinWheelTest, XPFromTheWheelStopsAtTheLastLevelsThresholdButTheCardShowsThePrize) {
    OnMenu();
    const int32_t top = gm().levelXPValues.back();
    PlayerPrefs::SetInt("XP", top - 100);
    menu().SpinWheelPrize(200.f);
    EXPECT_EQ(PlayerPrefs::GetInt("XP"), top);
    EXPECT_EQ(TextOf("earnCoinText"), "Earn 3000");
    EXPECT_TRUE(Shown("earnPanelXPImage"));
    const int32_t coins = PlayerPrefs::GetInt("Coin");
    menu().SpinWheelPrize(100.f);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), coins + 3500);
    EXPECT_EQ(TextOf("earnCoinText"), "Earn 3500");
    EXPECT_TRUE(Shown("earnPanelCoinImage"));
    EXPECT_FALSE(Shown("earnPanelXPImage"));
    menu().SpinWheelPrize(142.f);
    // The angle 142 is a line: neither balance moves, but the card still opens and says 0.
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), coins + 3500);
    EXPECT_EQ(PlayerPrefs::GetInt("XP"), top);
    EXPECT_EQ(TextOf("earnCoinText"), "Earn 0");
}

TEST_F(SpinWheelTest, TheDrawnSectorUnderThePointerIsTheOneThatPays) {
    OnMenu();
    const auto& table = SpinWheelRules::Sectors();
    const auto& sectors = menu().spinWheelPanel().face().sectors();
    ASSERT_EQ(sectors.size(), table.size());
    // Fifty angles from 0.5 to about 358.2. None of them falls on a line, where the drawn sector
    // and the payout would differ.
    for (float z = 0.5f; z < 360.f; z += 7.3f) {
        const_cast<SpinWheelFace&>(menu().spinWheelPanel().face()).SetAngle(z);
        // A sector fills clockwise from the top of its disc over fillAmount of a turn, and its
        // disc is turned counter-clockwise by `rotation`: on screen it starts at -rotation,
        // clockwise from the top. The pointer is at the top.
        int under = -1;
        for (size_t i = 0; i < sectors.size(); ++i) {
            // fmod keeps the sign of its input, so 360 is added and the remainder taken again to
            // land in 0 to 360. A rotation of 90 gives -90, then 270, and the pointer is then 90
            // degrees into the sector.
            const float startCw = std::fmod(std::fmod(-sectors[i]->rotation, 360.f) + 360.f, 360.f);
            const float span = sectors[i]->fillAmount * 360.f;
            // The outer fmod turns 360 into 0 for a sector that starts exactly at the pointer;
            // otherwise it would lie beyond its own span.
            const float pointerFromStart = std::fmod(360.f - startCw, 360.f);
            if (pointerFromStart < span) under = static_cast<int>(i);
        }
        ASSERT_GE(under, 0) << z;
        const SpinWheelRules::Prize paid = SpinWheelRules::PrizeFor(z, 0.f, 0.f);
        const SpinWheelRules::Sector& drawn = table[static_cast<size_t>(under)];
        if (drawn.kind == SpinWheelRules::Kind::Jackpot) {
            // The zero draws always give the smallest jackpot, so its amount says nothing about
            // the drawing and the angle is checked instead.
            EXPECT_TRUE(z > 142.f && z < 181.f) << z;
        } else {
            EXPECT_EQ(drawn.kind == SpinWheelRules::Kind::XP, paid.xp) << z;
            EXPECT_EQ(drawn.amount, paid.amount) << z;
        }
    }
}

// The back key asks the open panels top first: the prize card over the wheel closes first and
// the wheel keeps its backdrop, then the wheel closes; on the bare menu the key does nothing.
TEST_F(SpinWheelTest, TheBackKeyClosesThePrizeCardFirstThenTheWheelUnderIt) {
    OnMenu();
    OpenWheel();
    menu().ShowEarnPanel(MenuUIManager::EarnType::Coin, 100);
    Seconds(1.1);
    ASSERT_TRUE(menu().IsEarnPanelShown());
    EXPECT_TRUE(menu().Back());
    Seconds(1.1);
    EXPECT_FALSE(menu().IsEarnPanelShown());
    EXPECT_TRUE(menu().IsSpinWheelPanelShown());
    EXPECT_TRUE(menu().IsBlackPanelShown());
    EXPECT_TRUE(menu().Back());
    Seconds(1.1);
    EXPECT_FALSE(menu().IsSpinWheelPanelShown());
    EXPECT_FALSE(menu().IsBlackPanelShown());
    EXPECT_FALSE(menu().Back());
}
