/*
 * Runs the match manager inside a whole scene built by the fixture, from roster creation and
 * server choice through match start, death and camera to saved preferences and leader queries.
 * Tests that need a special setup change scene values or preferences before Build, since startup
 * reads them there. Matches then begin with StartMatch, and Seconds advances simulated time so
 * that delayed steps can run. Outcomes are read from the manager's public state, the local cell,
 * PlayerPrefs and the recorder's counters.
 */
#include "support/GameFixture.h"
#include "hud/InGameUIManager.h"
#include "platform/Camera.h"
#include "platform/ColorPrefs.h"
#include "bots/AiController.h"
#include "platform/SpriteRenderer.h"

class GameManagerTest : public GameFixture {};

TEST_F(GameManagerTest, StartUpSpawnsTheRosterInactiveWithTheLocalCellFirst) {
    // The count includes the local cell, so 20 means index 0 for the player and 1 to 19 for bots.
    scene["match"]["playerCount"] = 20;
    Build();
    ASSERT_EQ(gm().playerList.size(), 20u);
    EXPECT_EQ(gm().playerInGame, gm().playerList[0]);
    EXPECT_EQ(local().playerType, PlayerType::Player);
    EXPECT_EQ(local().gameObject->name, "Player");
    EXPECT_EQ(local().aiController, nullptr);
    for (size_t i = 0; i < gm().playerList.size(); ++i) {
        PlayerController* p = gm().playerList[i];
        EXPECT_EQ(p->playerIndex, static_cast<int>(i));
        EXPECT_FALSE(p->gameObject->activeSelf());
        if (i > 0) {
            EXPECT_EQ(p->playerType, PlayerType::AI);
            ASSERT_NE(p->aiController, nullptr);
            EXPECT_LT(static_cast<int>(p->aiController->skillLevel), 3);
        }
    }
    EXPECT_EQ(gm().currentGameState, GameState::Menu);
    EXPECT_EQ(gm().lastGameMode, GameMode::Last);
}

TEST_F(GameManagerTest, RosterOfOneHoldsOnlyTheLocalCell) {
    scene["match"]["playerCount"] = 1;
    Build();
    StartMatch(GameMode::FFA);
    ASSERT_EQ(gm().playerList.size(), 1u);
    Seconds(1);
    EXPECT_TRUE(local().gameObject->activeSelf());
}

TEST_F(GameManagerTest, ServerIsRejoinedUntilTheJoinCountRunsOut) {
    // The first match opens the server and is not a rejoin, so a maximum of 3 allows matches 2, 3
    // and 4 to return to it. Match 5 finds the joins used up and match 6 rejoins the second
    // server.
    scene["match"]["joinSameServerMaxCount"] = 3;
    Build();
    // Matches 1 to 4 share a server, match 5 gets a new one.
    const int expectServers[] = {1, 1, 1, 1, 2, 2};
    for (int m = 0; m < 6; ++m) {
        StartMatch(GameMode::FFA);
        EXPECT_EQ(world->recorder->stats().servers, expectServers[m]) << "match " << m + 1;
        Seconds(0.5);
        LeaveResult();
    }
}

TEST_F(GameManagerTest, TagRejoinsAreNotCountedAndAModeChangeRerolls) {
    Build();
    for (int m = 0; m < 6; ++m) {
        StartMatch(GameMode::Tag);
        LeaveResult();
    }
    EXPECT_EQ(world->recorder->stats().servers, 1);
    // Still 0 after five rejoins, so Tag can stay on one server for any number of matches.
    EXPECT_EQ(gm().joinSameServerCount, 0);
    // No join has been counted here, so it is the change of mode alone that forces the second
    // server.
    StartMatch(GameMode::FFA);
    EXPECT_EQ(world->recorder->stats().servers, 2);
}

TEST_F(GameManagerTest, BattleRoyaleAlwaysGetsANewServerNextTime) {
    scene["match"]["playerCount"] = 20;
    Build();
    StartMatch(GameMode::BattleRoyale);
    // Starting a battle royale fills the join count to its limit, so the next start finds no joins
    // left, even in the same mode.
    EXPECT_EQ(gm().joinSameServerCount, gm().joinSameServerMaxCount);
    EXPECT_EQ(gm().alivePlayersCount, 20);
    LeaveResult();
    StartMatch(GameMode::BattleRoyale);
    EXPECT_EQ(world->recorder->stats().servers, 2);
}

TEST_F(GameManagerTest, ContinueRejoinsTheSameServerAndRestoresTheCell) {
    // Alone with nothing to eat, so the restored numbers stay as they were set.
    scene["match"]["playerCount"] = 1;
    scene["farm"]["foodCount"] = 0;
    scene["farm"]["megaFoodCount"] = 0;
    scene["farm"]["ghostBonusCount"] = 0;
    Build();
    StartMatch(GameMode::FFA);
    StartMatch(GameMode::FFA);  // one counted join
    ASSERT_EQ(gm().joinSameServerCount, 1);
    // These values come back below as maxScore 777, totalKill 3, timeAlive 42.5, currentMass 650
    // and bombCount 2.
    gm().EndGame(777, 3, 42.5f, 650, 2, 0);
    LeaveResult();
    gm().RestartGame();
    Seconds(0.2);
    EXPECT_EQ(world->recorder->stats().servers, 1);
    // Continuing must not use up a join, so the count stays at the 1 reached before the life
    // ended.
    EXPECT_EQ(gm().joinSameServerCount, 1);
    EXPECT_EQ(local().currentMass, 650);
    EXPECT_EQ(local().totalKill, 3);
    EXPECT_EQ(local().bombCount, 2);
    EXPECT_EQ(local().maxScore, 777);
    // The clock resumes from 42.5 and may already have run on during the 0.2 s of play, hence no
    // exact match.
    EXPECT_GE(local().timeAlive, 42.5f);
    EXPECT_FALSE(world->inGameUI->isLife);
    EXPECT_EQ(gm().currentGameState, GameState::Game);
}

TEST_F(GameManagerTest, StartBiggerAffectsExactlyOneMatchStart) {
    Build();
    gm().isStartBigger = true;
    StartMatch(GameMode::FFA);
    EXPECT_EQ(local().currentMass, gm().startBiggerMass);
    // The start that uses the flag also clears it, which is why the second match begins at minMass
    // again.
    EXPECT_FALSE(gm().isStartBigger);
    LeaveResult();
    StartMatch(GameMode::FFA);
    EXPECT_EQ(local().currentMass, local().minMass);
}

TEST_F(GameManagerTest, StartGameSetsTheStateCameraAndInterface) {
    Build();
    StartMatch(GameMode::Teams);
    EXPECT_EQ(gm().currentGameState, GameState::Game);
    EXPECT_EQ(gm().currentGameMode, GameMode::Teams);
    EXPECT_FLOAT_EQ(world->camera->orthographicSize, world->config.cameraStartSize);
    Vector3 cam = world->camera->transform()->position();
    Vector3 cell = local().transform()->position();
    EXPECT_FLOAT_EQ(cam.x, cell.x);
    EXPECT_FLOAT_EQ(cam.y, cell.y);
    EXPECT_FLOAT_EQ(cam.z, -10.f);
    EXPECT_TRUE(world->hudRoot->activeSelf());
    // The check is scheduled by the match start and must be gone once the life has ended, as the
    // death test further down expects.
    EXPECT_TRUE(gm().IsInvoking("CheckInternetConnectionInGame"));
    for (PlayerController* p : gm().playerList) EXPECT_TRUE(p->gameObject->activeSelf());
}

TEST_F(GameManagerTest, SpinWheelCountGrowsOnlyForLivesOverElevenSeconds) {
    Build();
    StartMatch(GameMode::FFA);
    // The limit itself does not count: exactly 11 s adds nothing, 11.1 s adds one.
    struct Case { float timeAlive; int expect; } cases[] = {{11.f, 0}, {11.1f, 1}};
    int before = gm().showSpinWheelCount;
    for (const Case& c : cases) {
        // Each case starts from the same count, so an earlier increase cannot leak into the next.
        gm().showSpinWheelCount = before;
        gm().EndGame(100, 0, c.timeAlive, 50, 3, 0);
        Seconds(3);
        EXPECT_EQ(gm().showSpinWheelCount - before, c.expect) << c.timeAlive;
    }
}

TEST_F(GameManagerTest, AfterDeathTheCameraZoomsInToAboutHalfAndThePanelOpens) {
    // Alone, so the one death is the one the test deals.
    scene["match"]["playerCount"] = 1;
    Build();
    StartMatch(GameMode::FFA);
    Seconds(5);
    // The zoom is relative to the size at death, not to the configured start size.
    float before = world->camera->orthographicSize;
    local().TakingDamage(nullptr);
    EXPECT_FALSE(local().gameObject->activeSelf());
    Seconds(0.6);
    EXPECT_FLOAT_EQ(world->camera->orthographicSize, before);  // the zoom waits 0.7 s
    EXPECT_EQ(world->recorder->stats().statisticPanels, 0);
    // This brings the time since death to 2.6 s, leaving about 1.9 s of easing after the wait. The
    // 1% tolerance allows for the unfinished tail: a size of 20 must end between 9.8 and 10.2.
    Seconds(2.0);
    float after = world->camera->orthographicSize;
    EXPECT_NEAR(after, before * 0.5f, before * 0.01f);  // eased to about half
    EXPECT_EQ(world->recorder->stats().statisticPanels, 1);
    EXPECT_FALSE(gm().IsInvoking("CheckInternetConnectionInGame"));
    EXPECT_EQ(gm().currentGameState, GameState::Game);  // until the panel is left
}

TEST_F(GameManagerTest, CameraSettlesWhereTheLocalCellDied) {
    Build();
    StartMatch(GameMode::FFA);
    Seconds(2);
    // Read before the damage, so the check does not depend on what death does to the cell's
    // transform.
    Vector3 died = local().transform()->position();
    local().TakingDamage(nullptr);
    Seconds(3);
    Vector3 cam = world->camera->transform()->position();
    EXPECT_NEAR(cam.x, died.x, 0.01f);
    EXPECT_NEAR(cam.y, died.y, 0.01f);
}

TEST_F(GameManagerTest, BotsGoOnLivingWhileTheMenuShows) {
    Build();
    StartMatch(GameMode::FFA);
    LeaveResult();
    // Any index above 0 is a bot; the scene's own player count must give at least six cells.
    PlayerController* bot = gm().playerList[5];
    bot->TakingDamage(nullptr);
    EXPECT_FALSE(bot->gameObject->activeSelf());
    Seconds(8.1);
    EXPECT_TRUE(bot->gameObject->activeSelf());
    // Exactly one: a second respawn of this bot, or the death and return of another, would fail
    // here.
    EXPECT_EQ(world->recorder->stats().respawns, 1);
}

TEST_F(GameManagerTest, DefaultPreferencesAreWrittenOnlyWhenMissing) {
    // A saved 0 looks like a missing key to GetInt, so defaults must be decided by whether the key
    // exists, not by its value.
    PlayerPrefs::SetInt("Skin0", 0);
    PlayerPrefs::SetInt("ButtonPositions", -1);
    Build();
    EXPECT_EQ(PlayerPrefs::GetInt("Skin0"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("ButtonPositions"), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("Font0"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin0");
    EXPECT_EQ(PlayerPrefs::GetString("UsedFont"), "Font0");
    for (const char* k : {"PlayerSkill", "Coin", "XP"}) EXPECT_EQ(PlayerPrefs::GetInt(k), 0) << k;
}

TEST_F(GameManagerTest, DarkModeSetsTheCameraBackground) {
    PlayerPrefs::SetInt("DarkMode", 1);
    Build();
    EXPECT_EQ(world->camera->backgroundColor, gm().darkModeCameraColor);
    PlayerPrefs::SetInt("DarkMode", 0);
    // The preference is read again by this call, so it must be saved first.
    gm().CheckDarkMode();
    EXPECT_EQ(world->camera->backgroundColor, gm().lightModeCameraColor);
}

TEST_F(GameManagerTest, UnknownSavedFontAndSkinFallBackToTheDefaults) {
    PlayerPrefs::SetString("UsedFont", "FontThatIsGone");
    PlayerPrefs::SetString("UsedSkin", "SkinMovingGone");
    Build();
    StartMatch(GameMode::FFA);
    EXPECT_EQ(local().eyeRenderer->sprite, "Skin0");
    // The type has to fall back together with the sprite, or Skin0 would be handled as another
    // kind of skin.
    EXPECT_EQ(local().currentSkinType, SkinType::Classic);
    EXPECT_NE(Log::Captured().find("FontThatIsGone"), std::string::npos);
}

TEST_F(GameManagerTest, LeaderQueriesFollowTheHeaviestCell) {
    Build();
    StartMatch(GameMode::FFA);
    // Levelling all masses first keeps the starting ones from deciding the leader; no frame runs
    // afterwards, so they stay as set.
    for (PlayerController* p : gm().playerList) p->currentMass = 100;
    gm().playerList[3]->currentMass = 3000;
    gm().playerList[7]->currentMass = 3000;
    EXPECT_EQ(gm().GetFirstPlayer(), gm().playerList[3]);  // ties keep roster order
    // The score is 15% of the leader's mass, kept between 1000 and 5000: a mass of 3000 gives 450,
    // 10000 gives 1500 and 40000 gives 6000.
    EXPECT_EQ(gm().GetFirstPlayerScore(), 1000);           // 450 raised
    gm().CheckFirstPlayer();
    EXPECT_TRUE(gm().playerList[3]->isFirst);
    EXPECT_FALSE(gm().playerList[7]->isFirst);
    gm().playerList[7]->currentMass = 10000;
    // Leaves room for the mass of 40000 set below.
    gm().playerList[7]->maxMass = 50000;
    EXPECT_EQ(gm().GetFirstPlayerScore(), 1500);
    gm().playerList[7]->currentMass = 40000;
    EXPECT_EQ(gm().GetFirstPlayerScore(), 5000);  // 6000 lowered
}
