#include "support/GameFixture.h"
#include "hud/InGameUIManager.h"
#include "hud/StatisticPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/Widgets.h"
#include <functional>

// The match panels through the real scene: the end-of-match panel and the continue, the exit
// panel, the break countdown and panel.
class MatchPanelsTest : public GameFixture {
protected:
    void Match(GameMode mode, float maxBreakTime = 0.f) {
        scene["match"]["playerCount"] = 8;
        scene["match"]["maxBreakTime"] = maxBreakTime;
        scene["match"]["levelXPValues"] = {0, 100, 300, 600};
        scene["farm"]["foodCount"] = 0;
        Build();
        StartMatch(mode);
        gm().isFreezeAI = true;
    }
    InGameUIManager& ui() { return *world->inGameUI; }
    template <class T = Widget>
    T* W(const std::string& name) { return FindWidget<T>(*world->canvas, name); }
    bool Shown(const std::string& name) {
        Widget* w = W(name);
        return w && w->activeInHierarchy();
    }
    void Panel(int score, int mass, int xp = 0, float alive = 20.f) {
        ui().ShowPlayerStatisticPanel(score, 1, alive, 50, mass, xp, 0);
    }
};

TEST_F(MatchPanelsTest, TimeAliveIsWrittenAsHoursMinutesSeconds) {
    EXPECT_EQ(StatisticPanel::TimeText(3725.9f), "01:02:05");
    EXPECT_EQ(StatisticPanel::TimeText(0.f), "00:00:00");
    EXPECT_EQ(StatisticPanel::TimeText(59.99f), "00:00:59");
}

TEST_F(MatchPanelsTest, TheRecordLabelShowsOnlyForABetterScore) {
    Match(GameMode::FFA);
    PlayerPrefs::SetInt("HighestScore", 500);
    Panel(500, 100);
    EXPECT_FALSE(Shown("playerStatisticPanelNewRecordText"));
    Panel(501, 100);
    EXPECT_TRUE(Shown("playerStatisticPanelNewRecordText"));
    EXPECT_EQ(PlayerPrefs::GetInt("HighestScore"), 501);
    EXPECT_EQ(W<Text>("playerStatisticPanelScoreText")->text, "501");
}

TEST_F(MatchPanelsTest, XPIsCappedAtTheLastLevelAndTheBarRollsOverLevels) {
    Match(GameMode::FFA);
    PlayerPrefs::SetInt("XP", 550);
    Panel(100, 100, 200);
    EXPECT_EQ(PlayerPrefs::GetInt("XP"), 600);  // 550 + 200 capped at the last threshold
    // The bar starts at level 3 (index 2) and rolls over into the last level.
    EXPECT_EQ(W<Text>("playerStatisticPanelLevelValueText")->text, "3");
    for (int i = 0; i < 60 * 40 && W<Text>("playerStatisticPanelLevelValueText")->text != "4"; ++i) Frames(1);
    EXPECT_EQ(W<Text>("playerStatisticPanelLevelValueText")->text, "4");
    // At the cap a match earns nothing more, so a continue would take back nothing.
    ui().ClickPlayerStatisticPanelExitButton(false);
    StartMatch(GameMode::FFA);
    PlayerPrefs::SetInt("Coin", 5000);
    Panel(100, 100, 300);
    EXPECT_EQ(PlayerPrefs::GetInt("XP"), 600);
    EXPECT_EQ(ui().currentVideoAdsXP, 0);
}

TEST_F(MatchPanelsTest, TheContinueIsOfferedOnceForLivesNotTooBigOutsideTagAndBattleRoyale) {
    struct Case { GameMode mode; int lastMass; bool offered; } cases[] = {
        {GameMode::FFA, 7499, true}, {GameMode::FFA, 7500, false}, {GameMode::Teams, 100, true},
        {GameMode::Tag, 100, false}, {GameMode::BattleRoyale, 100, false},
    };
    for (const Case& c : cases) {
        Match(c.mode);
        PlayerPrefs::SetInt("Coin", 1000);
        Panel(100, c.lastMass);
        EXPECT_EQ(Shown("PlayerStatisticPanelCoinAdsButton"), c.offered) << ToString(c.mode) << " " << c.lastMass;
        world.reset();
    }
    // Too few coins: no coin continue.
    Match(GameMode::FFA);
    PlayerPrefs::SetInt("Coin", 999);
    Panel(100, 100);
    EXPECT_FALSE(Shown("PlayerStatisticPanelCoinAdsButton"));
}

TEST_F(MatchPanelsTest, AContinuedMatchGoesOnWithTheLifeItHadAndOnlyOnce) {
    Match(GameMode::FFA);
    Seconds(2);
    local().EatFood(3000);
    local().totalKill = 4;
    local().bombCount = 1;
    const int servers = world->recorder->stats().servers;
    PlayerPrefs::SetInt("Coin", 1000);
    local().TakingDamage(nullptr);
    Seconds(3);  // the after-death sequence ends with the panel
    ASSERT_TRUE(ui().IsPlayerStatisticPanelShown());
    EXPECT_GT(PlayerPrefs::GetInt("Coin"), 1000);
    const int xp = PlayerPrefs::GetInt("XP");
    ASSERT_TRUE(Shown("PlayerStatisticPanelCoinAdsButton"));
    W<Button>("PlayerStatisticPanelCoinAdsButton")->Click();
    // The match's coins and XP are taken back with the 1000 paid.
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("XP"), xp - ui().currentVideoAdsXP);
    // The match restarts a moment later, with the life as it was when it ended.
    for (int f = 0; f < 60 && gm().currentGameState != GameState::Game; ++f) Frames(1);
    EXPECT_EQ(gm().currentGameState, GameState::Game);
    EXPECT_FALSE(local().isDeath);
    EXPECT_EQ(local().currentMass, gm().lastPlayerMass);
    EXPECT_EQ(local().totalKill, 4);
    EXPECT_EQ(local().bombCount, 1);
    EXPECT_EQ(world->recorder->stats().servers, servers);  // the same server
    // A second death offers no continue.
    PlayerPrefs::SetInt("Coin", 5000);
    local().TakingDamage(nullptr);
    Seconds(3);
    ASSERT_TRUE(ui().IsPlayerStatisticPanelShown());
    EXPECT_FALSE(Shown("PlayerStatisticPanelCoinAdsButton"));
}

TEST_F(MatchPanelsTest, TheExitPanelAsksAndYesEndsTheLife) {
    Match(GameMode::FFA);
    W<Button>("pauseButton")->Click();
    Seconds(0.5);
    ASSERT_TRUE(Shown("exitPanel"));
    EXPECT_NEAR(W("exitPanel")->anchoredPosition.y, 0.f, 1.f);  // slid down from above the screen
    W<Button>("ExitPanelAnswerButton/0")->Click();
    EXPECT_FALSE(Shown("exitPanel"));
    EXPECT_FALSE(local().isDeath);
    W<Button>("pauseButton")->Click();
    W<Button>("ExitPanelAnswerButton/1")->Click();
    EXPECT_TRUE(local().isDeath);
    // While the arena closes the pause button does nothing.
    StartMatch(GameMode::FFA);
    gm().CloseArena();
    W<Button>("pauseButton")->Click();
    EXPECT_FALSE(Shown("exitPanel"));
}

TEST_F(MatchPanelsTest, TheBreakCountsDownThenHoldsTheArenaUntilTheContinue) {
    // Without an interstitial to show the continue ends the break at once; with one, when it ends.
    for (double fill : {0.0, 1.0}) {
        scene["adNetwork"]["fillRate"] = fill;
        Match(GameMode::FFA, 10.f);
        Seconds(10.0 - 4.2);
        ASSERT_TRUE(Shown("breakTimeNotification"));
        EXPECT_EQ(W<Text>("breakTimeNotificationValueText")->text, "5");
        Seconds(4.2 - 0.3);
        EXPECT_EQ(W<Text>("breakTimeNotificationValueText")->text, "1");
        Seconds(0.5);
        EXPECT_TRUE(gm().isBreakTime);
        EXPECT_TRUE(Shown("breakTimePanel"));
        EXPECT_FALSE(Shown("breakTimeNotification"));
        W<Button>("BreakTimeContinueButton")->Click();
        if (fill > 0.0) {
            EXPECT_TRUE(gm().isBreakTime) << "the interstitial plays first";
            const float length = scene["adNetwork"]["interstitialLength"].get<float>();
            Seconds(length + 1.0);
        }
        EXPECT_FALSE(gm().isBreakTime) << fill;
        EXPECT_FALSE(Shown("breakTimePanel")) << fill;
        world.reset();
    }
}

TEST_F(MatchPanelsTest, NoBreakInBattleRoyale) {
    Match(GameMode::BattleRoyale, 3.f);
    Seconds(5);
    EXPECT_FALSE(gm().isBreakTime);
    EXPECT_FALSE(Shown("breakTimePanel"));
}

TEST_F(MatchPanelsTest, APanelClosedOnItsWayInRestsAboveTheScreenAndLeavesNothingCovered) {
    struct Case {
        const char* panel;
        std::function<void(InGameUIManager&)> open, close;
    };
    const Case cases[] = {
        {"exitPanel", [](InGameUIManager& ui) { ui.ClickPauseButton(); }, [](InGameUIManager& ui) { ui.ClickExitPanelAnswer(false); }},
        {"breakTimePanel", [](InGameUIManager& ui) { ui.ShowBreakTimePanel(); }, [](InGameUIManager& ui) { ui.HideBreakTimePanel(); }},
        {"playerStatisticPanel", [](InGameUIManager& ui) { ui.ShowPlayerStatisticPanel(10, 0, 20.f, 0, 10, 0, 0); },
         [](InGameUIManager& ui) { ui.ClickPlayerStatisticPanelExitButton(false); }},
        // The end of the life puts the exit panel away under the end-of-match panel.
        {"exitPanel", [](InGameUIManager& ui) { ui.ClickPauseButton(); },
         [](InGameUIManager& ui) {
             ui.ShowPlayerStatisticPanel(10, 0, 20.f, 0, 10, 0, 0);
             ui.ClickPlayerStatisticPanelExitButton(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Match(GameMode::FFA);
        c.open(ui());
        Seconds(0.1);
        ASSERT_TRUE(Shown(c.panel));
        ASSERT_TRUE(Shown("panels/ignoreRaycastPanel"));
        c.close(ui());
        EXPECT_FALSE(Shown(c.panel));
        Seconds(0.5);
        EXPECT_FALSE(Shown("panels/ignoreRaycastPanel"));
        EXPECT_FALSE(Shown(c.panel));
        // At its resting place, so that it slides all the way down when it opens again.
        EXPECT_EQ(W(c.panel)->anchoredPosition.y, 1080.f);
        world.reset();
    }
}
