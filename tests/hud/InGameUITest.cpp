/*
 * Starts a match in a given mode, writes masses, colours or timers straight into the cells and the
 * safe zone, then calls the check that would pick them up and compares texts, colours and
 * visibility on the canvas. Roster index 0 is the local cell and the higher indices are bots,
 * which the ranking helpers rely on. Timed notices are tested by running the clock to just before
 * and just after their end.
 */
#include "support/GameFixture.h"
#include "app/RunRecorder.h"
#include "hud/InGameUIManager.h"
#include "match/SafeZone.h"
#include "platform/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/Widgets.h"

// The in-match interface through the real scene: the scoreboard and its two rules, the notices
// and the battle royale notice, read from the widgets a player sees.
class InGameUITest : public GameFixture {
protected:
    // The scene has to be filled in before Build, which makes the world from it. An empty farm and
    // frozen bots help the masses a test writes to stay as written. The text format puts bars
    // between rank, name and mass, so a line reads like "3|me|1900".
    void Match(GameMode mode, int players = 20) {
        scene["match"]["playerCount"] = players;
        scene["farm"]["foodCount"] = 0;
        scene["farm"]["megaFoodCount"] = 0;
        scene["farm"]["ghostBonusCount"] = 0;
        scene["farm"]["portalCount"] = 0;
        scene["hud"]["scoreBarCount"] = 6;
        scene["hud"]["scoreBoardTextFormat"] = "{0}|{1}|{2}";
        Build();
        StartMatch(mode);
        gm().isFreezeAI = true;
    }
    InGameUIManager& ui() { return *world->inGameUI; }
    PlayerController& cell(int i) { return *gm().playerList[i]; }
    // Bars count from 0 while ranks count from 1, so Bar(2) is the line of the third place.
    const std::string& Bar(int i) { return FindWidget<Text>(*world->canvas, "scoreBarTexts/" + std::to_string(i))->text; }
    Color BarText(int i) { return FindWidget<Text>(*world->canvas, "scoreBarTexts/" + std::to_string(i))->color; }
    Image& BarBackground(int i) { return *FindWidget<Image>(*world->canvas, "scoreBarBackgrounds/" + std::to_string(i)); }
    Text& Banner() { return *FindWidget<Text>(*world->canvas, "customNotificationText"); }
    bool BannerShown() { return FindWidget(*world->canvas, "customNotification")->activeSelf(); }
    // Masses that rank the roster in the given order of indices, heaviest first.
    void RankAs(const std::vector<int>& order) {
        // Masses fall by 100 per place and stay above zero: with 20 cells the first gets 2100, the
        // third 1900, the sixth 1600, the twelfth 1000 and the last 200. No two are equal, so the
        // ranking never rests on a tie.
        int m = 100 * static_cast<int>(order.size()) + 100;
        for (int i : order) {
            cell(i).currentMass = m;
            m -= 100;
        }
    }
    // Puts the local cell, index 0, at place localAt, counted from 1, among the bots in index
    // order. Order(3, 20) gives 1, 2, 0, 3, 4, 5 and so on, which makes bot5 sixth. localAt must
    // lie between 1 and count.
    std::vector<int> Order(int localAt, int count) {
        std::vector<int> order;
        for (int i = 1; i < count; ++i) order.push_back(i);
        order.insert(order.begin() + (localAt - 1), 0);
        return order;
    }
};

TEST_F(InGameUITest, TheBoardShowsTheLeadersAndTheLocalCellsOwnLine) {
    Match(GameMode::FFA);
    for (int i = 1; i < 20; ++i) cell(i).name = "bot" + std::to_string(i);
    local().name = "me";
    const Color green = world->config.hud.localTextColor, white = world->config.hud.botTextColor;
    struct Case { int localAt; std::string bar3, bar6; Color bar3Color, bar6Color; } cases[] = {
        // Third: bars 1 to 5 are ranks 1 to 5, the sixth bar goes on with rank 6 in white.
        {3, "3|me|1900", "6|bot5|1600", green, white},
        // Twelfth: the sixth bar shows the local cell's own rank in green.
        {12, "3|bot3|1900", "12|me|1000", white, green},
    };
    for (const Case& c : cases) {
        RankAs(Order(c.localAt, 20));
        gm().CheckScoreBoard();
        EXPECT_EQ(Bar(2), c.bar3) << c.localAt;
        EXPECT_EQ(Bar(5), c.bar6) << c.localAt;
        EXPECT_EQ(BarText(2), c.bar3Color) << c.localAt;
        EXPECT_EQ(BarText(5), c.bar6Color) << c.localAt;
    }
}

TEST_F(InGameUITest, EqualMassesKeepRosterOrderAndANamelessBotHasNoName) {
    Match(GameMode::FFA);
    for (PlayerController* p : gm().playerList) p->currentMass = 10;
    // These two share the top at 500 over a field of 10, so the tie decides bars 0 and 1. Index 4
    // must come before index 7, which a sort that does not keep equal elements in order could
    // swap.
    cell(4).currentMass = cell(7).currentMass = 500;
    cell(7).name = " ";
    cell(4).name = "four";
    gm().CheckScoreBoard();
    EXPECT_EQ(Bar(0), "1|four|500");
    EXPECT_EQ(Bar(1), "2| |500");
}

TEST_F(InGameUITest, TeamBarsTakeTheTeamColours) {
    Match(GameMode::Teams);
    // Ranking the roster in index order makes bar b show cell b, so each bar's colour can be
    // checked against that cell's team.
    RankAs(Order(1, 20));
    gm().CheckScoreBoard();
    for (int b = 0; b < 5; ++b) {
        const PlayerController& c = cell(b == 0 ? 0 : b);
        const Color want = c.currentTeamModeColor == TeamModeColor::Red ? world->config.hud.scoreBoardRedColor
                                                                        : world->config.hud.scoreBoardBlueColor;
        EXPECT_EQ(BarBackground(b).color, want) << b;
    }
}

TEST_F(InGameUITest, TheLeadingBotIsCutWhenTheTopThreeNearTheMaximum) {
    Match(GameMode::FFA);
    const int max = local().maxMass;
    // The leader starts at 90 % and the second at 80 %, so the rows differ only in the leader's
    // type and the third's mass. At 66 % the leader drops to 35 %; at exactly 65 % nothing
    // happens.
    struct Case { bool ghost; int third; int expectLeader; } cases[] = {
        {false, max * 66 / 100, max * 35 / 100},
        {true, max * 66 / 100, max * 90 / 100},   // a ghost is never cut
        {false, max * 65 / 100, max * 90 / 100},  // the third at 65 % holds the rule back
    };
    for (const Case& c : cases) {
        cell(1).ChangeCharacterType(c.ghost ? CharacterType::Ghost : CharacterType::Circle);
        // Set again for each row, because the first row cuts this cell to 35 %.
        cell(1).currentMass = max * 90 / 100;
        cell(2).currentMass = max * 80 / 100;
        local().currentMass = c.third;
        gm().CheckFirstThreePlayer(&cell(1), &cell(2), &local());
        EXPECT_EQ(cell(1).currentMass, c.expectLeader) << c.ghost << " " << c.third;
    }
    // With the local cell in the lead, the second (a bot) is cut.
    local().currentMass = max * 95 / 100;
    cell(1).ChangeCharacterType(CharacterType::Circle);
    // Cell 1 still has the 90 % and cell 2 the 80 % of the last row, so the third is well over the
    // limit and the rule applies. The local cell leads at 95 % and is passed over, so the cut
    // falls on cell 1.
    gm().CheckFirstThreePlayer(&local(), &cell(1), &cell(2));
    EXPECT_EQ(local().currentMass, max * 95 / 100);
    EXPECT_EQ(cell(1).currentMass, static_cast<int>(0.35f * max));
}

TEST_F(InGameUITest, TheArenaClosesWhenTheEighthCellPassesTenThousand) {
    // With the maximum at 40000, the 20000 of the leading cells is only 50 % of it, short of the
    // 66 % at which the test above sees a leader cut.
    scene["cell"]["maxMass"] = 40000;
    for (int eighth : {10000, 10001}) {
        Match(GameMode::FFA);
        // Seven cells at 20000 make cell 8 the eighth. At 10000 the arena stays open, at 10001 it
        // closes, so the limit itself does not count.
        for (int i = 1; i <= 8; ++i) cell(i).currentMass = i == 8 ? eighth : 20000;
        gm().CheckScoreBoard();
        EXPECT_EQ(gm().isClosingArena, eighth > 10000) << eighth;
        if (eighth > 10000) {
            EXPECT_TRUE(FindWidget(*world->canvas, "closingArenaPanel")->activeSelf());
            EXPECT_EQ(FindWidget<Text>(*world->canvas, "closingArenaRemainingTimeText")->text, "3");
            Seconds(1.0);
            EXPECT_EQ(FindWidget<Text>(*world->canvas, "closingArenaRemainingTimeText")->text, "2");
            // This comes to 3.1 s since the closing began, just past the end of the count from 3.
            Seconds(2.1);
            EXPECT_FALSE(FindWidget(*world->canvas, "closingArenaPanel")->activeSelf());
            for (PlayerController* p : gm().playerList) EXPECT_TRUE(p->isDeath);
            // While the arena is closing the bots do not come back.
            Seconds(9);
            for (PlayerController* p : gm().playerList) EXPECT_FALSE(p->gameObject->activeSelf());
        }
        // The next pass builds its own world and opens the same preferences again, so the old
        // world goes first and the store is closed after it.
        world.reset();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open((tmp / "prefs").string()));
    }
}

TEST_F(InGameUITest, TagShowsTheConfiguredColoursAndAWinEndsTheMatch) {
    scene["match"]["tagModeColorCount"] = 2;
    Match(GameMode::Tag);
    gm().CheckScoreBoard();
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
        shown += BarBackground(i).activeSelf() ? 1 : 0;
        EXPECT_NE(Bar(i).find(" - "), std::string::npos) << i;  // written, shown or not
    }
    EXPECT_EQ(shown, 2);
    // Every cell turns blue: the blue banner for 4 s, then every cell dies and a new server follows.
    for (PlayerController* p : gm().playerList) p->currentTagModeColor = TagModeColor::Blue;
    // All 20 cells are blue now, so this one check both writes the bar and finds the winner.
    gm().CheckScoreBoard();
    EXPECT_EQ(Bar(0), "BLUE - 20 Player");
    ASSERT_TRUE(BannerShown());
    EXPECT_EQ(Banner().text, "BLUE Has Won The Game !");
    EXPECT_EQ(ui().notifications().color(), world->config.hud.scoreBoardBlueColor);
    // The repeating check has stopped, so it cannot find the same win again while the banner is
    // up.
    EXPECT_FALSE(gm().IsInvoking("CheckScoreBoard"));
    // 3.9 s is just inside the banner's 4 s and the cells still live; the 0.2 s below goes past
    // it.
    Seconds(3.9);
    EXPECT_FALSE(local().isDeath);
    Seconds(0.2);
    EXPECT_FALSE(BannerShown());
    for (PlayerController* p : gm().playerList) EXPECT_TRUE(p->isDeath);
    EXPECT_EQ(gm().lastGameMode, GameMode::Last);
}

TEST_F(InGameUITest, AKillNoticeNamesTheEatenCellForTwoSeconds) {
    Match(GameMode::FFA);
    ui().ShowCustomNotification(NotificationType::KillNotification, " ", TagModeColor::Red);
    EXPECT_TRUE(BannerShown());
    // The two spaces at the end are the one after the colon and the blank name itself.
    EXPECT_EQ(Banner().text, "Killed :  ");
    EXPECT_TRUE(ui().notifications().isKillNotification());
    Seconds(1.9);
    EXPECT_TRUE(BannerShown());
    Seconds(0.2);
    EXPECT_FALSE(BannerShown());
    EXPECT_FALSE(ui().notifications().isKillNotification());
}

TEST_F(InGameUITest, TheBattleRoyaleNoticeCountsDownInWholeSeconds) {
    Match(GameMode::BattleRoyale);
    SafeZone& z = gm().safeZone;
    // 12.5 s reads as 13, while 0.4 s leaves the number out altogether. Once the zone is moving,
    // the timer of 3 is not shown at all.
    struct Case { float timer; bool moving; std::string text; } cases[] = {
        {12.5f, false, "Safe Area shrinks in : 13"},
        {0.4f, false, "Safe Area shrinks in : "},
        {3.f, true, "Safe Area is shrinking"},
    };
    for (const Case& c : cases) {
        z.currentSafeAreaTimer = c.timer;
        z.isMovingSafeArea = c.moving;
        ui().CheckBattleRoyaleSafeAreaTime();
        EXPECT_EQ(Banner().text, c.text) << c.timer;
    }
    EXPECT_EQ(ui().notifications().color(), world->config.hud.scoreBoardRedColor);
    // A kill notice is not interrupted by the zone's notice.
    ui().ShowCustomNotification(NotificationType::KillNotification, "Zed", TagModeColor::Red);
    // The zone's check runs while the kill notice is up and has to leave its text alone. This
    // comes after the rows above, which need the banner free.
    ui().CheckBattleRoyaleSafeAreaTime();
    EXPECT_EQ(Banner().text, "Killed : Zed");
    // The mini-map shows and the scoreboard hides in battle royale.
    EXPECT_TRUE(FindWidget(*world->canvas, "battleRoyaleMapGameObject")->activeSelf());
    EXPECT_FALSE(FindWidget(*world->canvas, "scoreBoardGameObject")->activeSelf());
    EXPECT_FALSE(gm().IsInvoking("CheckScoreBoard"));
    EXPECT_TRUE(ui().IsInvoking("CheckPlayerLocationMiniMap"));
}

TEST_F(InGameUITest, TheMarkerFollowsTheLocalCellOnTheMiniMap) {
    Match(GameMode::BattleRoyale);
    local().transform()->SetPosition({70.f, -35.f, 0.f});
    ui().CheckPlayerLocationMiniMap();
    // The divisor shrinks as the cell grows, so the same position lands further out on the map.
    // For a cell size of 7 it is 3.5 - 0.2 = 3.3, which puts x = 70 at about 21.2 and y = -35 at
    // about -10.6.
    const float d = 3.5f - local().GetCellSize() / 35.f;
    Widget* marker = FindWidget(*world->canvas, "playerLocationImage");
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->anchoredPosition.x, 70.f / d);
    EXPECT_FLOAT_EQ(marker->anchoredPosition.y, -35.f / d);
    // A new stage throws the picture away, to be drawn afresh.
    const RenderTexture& map = ui().battleRoyaleMap().texture();
    // The texture was taken by reference before this call, so the check below reads the state the
    // call left it in.
    ui().CheckBattleRoyaleMapSize();
    EXPECT_TRUE(map.discarded());
}

TEST_F(InGameUITest, ScoreTextAndDarkModeColours) {
    Match(GameMode::FFA);
    local().currentMass = 4321;
    ui().CheckScoreText();
    EXPECT_EQ(FindWidget<Text>(*world->canvas, "scoreText")->text, "4321");
    ui().CheckDarkMode(true);
    EXPECT_EQ(ui().scoreBoardDefaultColor, world->config.hud.darkModePanelColor);
    EXPECT_EQ(FindWidget<Image>(*world->canvas, "playersAlivePanel")->color, world->config.hud.darkModePanelColor);
    // Switching back must write the light colour again, not just stop using the dark one.
    ui().CheckDarkMode(false);
    EXPECT_EQ(FindWidget<Image>(*world->canvas, "playersAlivePanel")->color,
              world->config.hud.lightModeBattleRoyalePanelColor);
}

TEST_F(InGameUITest, TextsFollowTheChosenLanguage) {
    Match(GameMode::BattleRoyale);
    ASSERT_TRUE(Localization::SetLanguage("German"));
    // The text format is renewed before the count is written, so the line below is made with the
    // German text. The checks ask only that it differs from the English line and holds the number
    // 20, which leaves the wording free.
    ui().CheckLocalizationTextFormat();
    ui().CheckBattleRoyaleAlivePlayers();
    EXPECT_NE(ui().battleRoyaleMap().aliveText(), "Alive Players : 20");
    EXPECT_NE(ui().battleRoyaleMap().aliveText().find("20"), std::string::npos);
    // The language is set through a static call and not on this test's world, so it is put back
    // for tests that expect English texts.
    Localization::SetLanguage("English");
}
