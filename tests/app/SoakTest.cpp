#include "support/GameFixture.h"
#include "app/Autopilot.h"
#include "arena/FarmManager.h"
#include "platform/Rigidbody2D.h"
#include <cmath>

// Twenty minutes of game time in each mode, played by the autopilot, with the world's invariants
// checked after every frame.
class SoakTest : public GameFixture, public ::testing::WithParamInterface<GameMode> {};

TEST_P(SoakTest, TwentyMinutesOfPlayKeepTheWorldSound) {
    const GameMode mode = GetParam();
    Build(static_cast<uint64_t>(11 + static_cast<int>(mode)));
    GameObject* driver = world->scene->CreateObject("Driver");
    StartMatch(mode);
    driver->AddComponent<Autopilot>(gm().playerInGame, world->inGameUI);
    Frames(2);
    const size_t objects = world->scene->objects().size();
    const FarmManager& fm = *world->farmManager;
    const size_t food = fm.foods.size(), mega = fm.megaFoods.size(), ghosts = fm.ghostBonuses.size();
    const float margin = 80.f;
    const float x0 = gm().areaRangeX[0] - margin, x1 = gm().areaRangeX[1] + margin;
    const float y0 = gm().areaRangeY[0] - margin, y1 = gm().areaRangeY[1] + margin;
    const int frames = 20 * 60 * 60;
    int localAliveFrames = 0;
    size_t maxTimers = 0, maxSequences = 0;
    for (int f = 0; f < frames; ++f) {
        world->Frame(1.0 / 60.0);
        for (PlayerController* p : gm().playerList) {
            ASSERT_GE(p->currentMass, 0) << "frame " << f << " cell " << p->playerIndex;
            Vector3 pos = p->transform()->position();
            Vector2 vel = p->rb->velocity();
            ASSERT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y)) << "frame " << f;
            ASSERT_TRUE(std::isfinite(vel.x) && std::isfinite(vel.y)) << "frame " << f;
            ASSERT_TRUE(pos.x > x0 && pos.x < x1 && pos.y > y0 && pos.y < y1)
                << "frame " << f << " cell " << p->playerIndex << " at " << pos.x << "," << pos.y;
        }
        if (local().gameObject->activeSelf() && !local().isDeath) ++localAliveFrames;
        maxTimers = std::max(maxTimers, world->scene->timers.Count());
        maxSequences = std::max(maxSequences, world->scene->sequences.Count());
    }
    // Nothing is created during play: the pools keep their size.
    EXPECT_EQ(world->scene->objects().size(), objects);
    EXPECT_EQ(fm.foods.size(), food);
    EXPECT_EQ(fm.megaFoods.size(), mega);
    EXPECT_EQ(fm.ghostBonuses.size(), ghosts);
    // Timers and sequences stay bounded by the roster, not by the length of play.
    EXPECT_LT(maxTimers, 12u * gm().playerList.size() + 20u);
    EXPECT_LT(maxSequences, 4u * gm().playerList.size() + 20u);
    // The local cell keeps playing: after each death a new life begins.
    EXPECT_GT(localAliveFrames, frames * 7 / 10);
    // The bots keep eating one another: in an arena with room for a new cell, every minute or two.
    EXPECT_GT(world->recorder->stats().kills, 5);
    std::cout << ToString(mode) << ": " << world->recorder->stats().matches << " lives, " << world->recorder->stats().kills << " kills, "
              << world->recorder->stats().respawns << " respawns, local alive " << (100 * localAliveFrames / frames) << " %\n";
}

INSTANTIATE_TEST_SUITE_P(AllModes, SoakTest,
                         ::testing::Values(GameMode::FFA, GameMode::Teams, GameMode::Tag, GameMode::BattleRoyale),
                         [](const ::testing::TestParamInfo<GameMode>& i) { return std::string(ToString(i.param)); });
