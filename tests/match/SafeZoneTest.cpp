#include "support/GameFixture.h"
#include "app/RunRecorder.h"
#include "hud/InGameUIManager.h"
#include "match/SafeZone.h"
#include "platform/Mathf.h"
#include "platform/Rigidbody2D.h"
#include <cmath>

// The battle royale zone through the real scene: its schedule, its geometry, the unsafe ground
// found by the cells' probes, the count of cells alive and the closing.
class SafeZoneTest : public GameFixture {
protected:
    // A battle royale of `players` cells with the given stages ([seconds, x, y]) and shrink speed.
    void Royale(nlohmann::json stages, float speed = 0.01f, int players = 8) {
        scene["match"]["playerCount"] = players;
        scene["arena"]["areaRangeX"] = {-220, 220};  // square: the zone's frame spans the arena on both axes
        scene["arena"]["areaRangeY"] = {-220, 220};
        scene["farm"]["foodCount"] = 0;
        scene["farm"]["megaFoodCount"] = 0;
        scene["farm"]["ghostBonusCount"] = 0;
        scene["farm"]["portalCount"] = 0;
        scene["battleRoyale"]["safeAreaStages"] = std::move(stages);
        scene["battleRoyale"]["safeAreaMoveSpeed"] = speed;
        Build();
        StartMatch(GameMode::BattleRoyale);
        // The bots hold still, so nothing but the zone and the test changes the roster.
        gm().isFreezeAI = true;
    }
    SafeZone& zone() { return gm().safeZone; }
    Vector2 PivotScale() {
        Vector3 s = zone().safeAreaPivotTransform->localScale;
        return {s.x, s.y};
    }
    PlayerController& cell(int i) { return *gm().playerList[i]; }
    void Put(int i, Vector2 p) {
        cell(i).transform()->SetPosition({p.x, p.y, 0.f});
        cell(i).rb->PushPose();
        cell(i).rb->SetVelocity({0.f, 0.f});
    }
    // Runs frames until the zone's moving flag changes; returns the simulated seconds it took.
    double UntilMovingIs(bool moving, double limit = 200.0) {
        double t0 = world->scene->time.time();
        while (zone().isMovingSafeArea != moving && world->scene->time.time() - t0 < limit) Frames(1);
        return world->scene->time.time() - t0;
    }
};

TEST_F(SafeZoneTest, ThreeStagesWaitShrinkAndEndAtAPointAroundTheOffset) {
    Royale({{30, 0.12, 0.12}, {20, 0.06, 0.06}, {15, 0, 0}});
    EXPECT_EQ(zone().currentSafeAreaStage, 0);
    EXPECT_FLOAT_EQ(zone().currentSafeAreaTimer, 30.f);
    const Vector3 o = zone().safeAreaPivotTransform->localPosition;
    EXPECT_LE(std::fabs(o.x), 0.35f);
    EXPECT_LE(std::fabs(o.y), 0.35f);
    // The marker jumps to the coming zone at once.
    EXPECT_FLOAT_EQ(zone().nextSafeAreaPivotTransform->localScale.x, 0.12f);
    const double waits[] = {30, 20, 15};
    const float sizes[] = {0.12f, 0.06f, 0.f};
    // Each shrink covers 0.06 on both axes: 0.0849 in the scale plane at 0.01 a second.
    for (int stage = 0; stage < 3; ++stage) {
        EXPECT_NEAR(UntilMovingIs(true), waits[stage], 0.05) << "stage " << stage;
        EXPECT_NEAR(UntilMovingIs(false), 8.49, 0.05) << "stage " << stage;
        EXPECT_EQ(PivotScale(), (Vector2{sizes[stage], sizes[stage]})) << "stage " << stage;
    }
    EXPECT_TRUE(zone().isLastSafeAreaStage);
    // A zone of scale 0 sits on the point o of the pivots' frame, which spans the arena.
    auto b = zone().ZoneBounds();
    const float width = static_cast<float>(gm().areaRangeX[1] - gm().areaRangeX[0]);
    EXPECT_NEAR(b[0], o.x * width, 1e-3f);
    EXPECT_NEAR(b[1], o.x * width, 1e-3f);
    EXPECT_NEAR(b[2], o.y * width, 1e-3f);
    Seconds(30);
    EXPECT_EQ(PivotScale(), (Vector2{0.f, 0.f}));
    EXPECT_EQ(world->recorder->stats().stagesReached, 2);
}

TEST_F(SafeZoneTest, WithoutStagesTheZoneNeverMoves) {
    Royale(nlohmann::json::array());
    EXPECT_TRUE(zone().isLastSafeAreaStage);
    Seconds(5);
    EXPECT_FALSE(zone().isMovingSafeArea);
    EXPECT_EQ(PivotScale(), (Vector2{0.18f, 0.18f}));
}

TEST_F(SafeZoneTest, ARectangularStageShrinksBothAxesTogether) {
    Royale({{1, 0.12, 0.03}});
    UntilMovingIs(true);
    bool xFirst = false, yFirst = false;
    while (zone().isMovingSafeArea) {
        Frames(1);
        Vector2 s = PivotScale();
        xFirst = xFirst || (s.x == 0.12f && s.y != 0.03f);
        yFirst = yFirst || (s.y == 0.03f && s.x != 0.12f);
    }
    EXPECT_FALSE(xFirst);
    EXPECT_FALSE(yFirst);
    EXPECT_EQ(PivotScale(), (Vector2{0.12f, 0.03f}));
    auto b = zone().ZoneBounds();
    EXPECT_NEAR((b[1] - b[0]) / (b[3] - b[2]), 4.f, 1e-3f);
    // The fleeing bounds are the zone box 10 units inside, in whole numbers.
    EXPECT_EQ(zone().battleRoyaleAreaRangeX[0], Mathf::RoundToInt(b[0] + 10.f));
    EXPECT_EQ(zone().battleRoyaleAreaRangeY[1], Mathf::RoundToInt(b[3] - 10.f));
}

TEST_F(SafeZoneTest, AShrinkThatHasBegunFinishesInTheMenuThenTheWaitHolds) {
    Royale({{1, 0.1, 0.1}, {1, 0.05, 0.05}});
    UntilMovingIs(true);
    Frames(10);
    LeaveResult();
    UntilMovingIs(false);
    EXPECT_EQ(PivotScale(), (Vector2{0.1f, 0.1f}));
    Seconds(5);
    EXPECT_FALSE(zone().isMovingSafeArea);
    EXPECT_EQ(zone().currentSafeAreaStage, 1);
    EXPECT_FLOAT_EQ(zone().currentSafeAreaTimer, 1.f);
}

TEST_F(SafeZoneTest, CellsOutsideTheZoneAreFoundByTheirProbesAndLoseMass) {
    Royale({{0, 0.06, 0.06}}, 1.f);
    Seconds(2);  // shrunk, shields off
    auto b = zone().ZoneBounds();
    const Vector2 inside{(b[0] + b[1]) * 0.5f, (b[2] + b[3]) * 0.5f};
    // Outside: past the zone on whichever side has room in the arena.
    const Vector2 outside{b[0] - 30.f > gm().areaRangeX[0] + 10 ? b[0] - 30.f : b[1] + 30.f, inside.y};
    for (int i = 0; i < 8; ++i) Put(i, {inside.x + (i - 4) * 15.f, inside.y - 40.f});
    cell(1).currentMass = 1000;
    cell(2).currentMass = 1000;
    Put(1, outside);
    Put(2, inside);
    Frames(3);
    EXPECT_FALSE(cell(1).isBattleRoyaleSafe);
    EXPECT_TRUE(cell(2).isBattleRoyaleSafe);
    Seconds(1);
    EXPECT_LT(cell(1).currentMass, 1000);
    EXPECT_EQ(cell(2).currentMass, 1000);
    // Back inside, the penalties stop and start again from the beginning.
    Put(1, inside);
    Frames(3);
    EXPECT_TRUE(cell(1).isBattleRoyaleSafe);
    EXPECT_EQ(cell(1).currentUnSafeAreaCount, 0);
}

TEST_F(SafeZoneTest, TheLocalCellsPlaceIsTheCountAliveWhenItDies) {
    Royale(nlohmann::json::array(), 0.01f, 12);
    for (int i = 1; i <= 4; ++i) cell(i).TakingDamage(nullptr);
    EXPECT_EQ(gm().alivePlayersCount, 8);
    EXPECT_EQ(world->inGameUI->battleRoyaleMap().aliveText(), "Alive Players : 8");
    local().TakingDamage(nullptr);
    ASSERT_EQ(world->recorder->localDeaths().size(), 1u);
    EXPECT_EQ(world->recorder->localDeaths()[0].position, 8);
    EXPECT_EQ(gm().alivePlayersCount, 7);
}

TEST_F(SafeZoneTest, TheLastCellAliveDiesASecondLaterInFirstPlace) {
    Royale(nlohmann::json::array());
    Seconds(2);
    for (int i = 1; i < 8; ++i) cell(i).TakingDamage(nullptr);
    EXPECT_EQ(gm().alivePlayersCount, 1);
    Seconds(0.9);
    EXPECT_FALSE(local().isDeath);
    Seconds(0.2);
    EXPECT_TRUE(local().isDeath);
    ASSERT_EQ(world->recorder->localDeaths().size(), 1u);
    EXPECT_EQ(world->recorder->localDeaths()[0].position, 1);
    // Every cell is dead: the closings that keep coming find nobody.
    const int deaths = world->recorder->stats().deaths;
    Seconds(3);
    EXPECT_EQ(world->recorder->stats().deaths, deaths);
    EXPECT_EQ(gm().alivePlayersCount, 0);
}

TEST_F(SafeZoneTest, AClosingLeftWaitingDoesNotEndTheNextMatch) {
    Royale(nlohmann::json::array());
    for (int i = 1; i < 8; ++i) cell(i).TakingDamage(nullptr);
    Frames(30);  // closings are under way
    LeaveResult();
    StartMatch(GameMode::BattleRoyale);
    gm().isFreezeAI = true;
    Seconds(1.5);
    EXPECT_FALSE(local().isDeath);
    EXPECT_EQ(gm().alivePlayersCount, 8);
}
