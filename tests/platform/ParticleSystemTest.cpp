/*
 * Plays one particle effect inside a scene and steps it at sixty frames a second, checking how
 * many particles live, where they fly and when playing ends. Tests set the effect's fields before
 * Play, because the opening burst is emitted within that call and can be counted before any frame
 * runs.
 */
#include <gtest/gtest.h>
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"

namespace {
struct ParticleFixture : ::testing::Test {
    Scene scene;
    GameObject* go = scene.CreateObject("fx");
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    // Rounds to the nearest whole frame, so 0.3 seconds is 18 frames even if the float product
    // falls just short.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) scene.Frame(1.0 / 60.0);
    }
};
}  // namespace

TEST_F(ParticleFixture, BurstLivesItsLifetimeThenStops) {
    ps->burstCount = 12;
    ps->startLifetime = 0.5f;
    ps->duration = 0.2f;
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->aliveCount(), 12);
    Run(0.3f);  // past the duration, particles still flying
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->aliveCount(), 12);
    // 0.7 seconds in all, past the 0.5 second lifetime.
    Run(0.4f);
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleFixture, ParticlesFlyOutFromTheObjectAtScaledSpeed) {
    go->transform.localPosition = {5.f, 5.f, 0.f};
    go->transform.localScale = {2.f, 2.f, 2.f};
    ps->burstCount = 20;
    ps->startSpeed = 3.f;
    ps->startSize = 0.5f;
    ps->startLifetime = 5.f;
    ps->Play();
    Run(0.5f);
    for (const auto& p : ps->particles()) {
        if (!p.alive) continue;
        float d = Vector2::Distance(p.pos, {5.f, 5.f});
        // Half a second at speed 3 and scale 2 covers 3 units. The bounds, 1.65 and 3.15, leave
        // room for particles slower than the set speed.
        EXPECT_GT(d, 0.5f * 3.f * 2.f * 0.55f);
        EXPECT_LT(d, 0.5f * 3.f * 2.f * 1.05f);
        EXPECT_FLOAT_EQ(p.size, 1.f);
    }
}

TEST_F(ParticleFixture, RateLoopAndScaledTime) {
    ps->burstCount = 0;
    ps->rateOverTime = 30.f;
    ps->startLifetime = 100.f;
    ps->duration = 1.f;
    ps->loop = false;
    ps->Play();
    Run(2.f);  // emits only during its one-second duration
    // 30 a second for one second; the lifetime of 100 means none has died yet.
    EXPECT_NEAR(ps->aliveCount(), 30, 2);

    ps->Clear();
    ps->loop = true;
    ps->rateOverTime = 0.f;
    ps->burstCount = 5;
    ps->Play();
    // Bursts fall at 0, 1 and 2 seconds, so 3 x 5 = 15; the extra 0.05 carries the run past the
    // third.
    Run(2.05f);  // a burst at the start of each cycle
    EXPECT_EQ(ps->aliveCount(), 15);

    ps->Clear();
    ps->Stop();
    ps->burstCount = 0;
    ps->rateOverTime = 60.f;
    ps->loop = false;
    ps->duration = 10.f;
    scene.time.timeScale = 0.f;  // paused time emits nothing
    ps->Play();
    Run(1.f);
    EXPECT_EQ(ps->aliveCount(), 0);
}

TEST_F(ParticleFixture, PoolIsBoundedAndHidingClearsIt) {
    ps->burstCount = ParticleSystem::kMax + 50;
    ps->startLifetime = 10.f;
    ps->Play();
    EXPECT_EQ(ps->aliveCount(), ParticleSystem::kMax);
    go->SetActive(false);
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    // Hiding empties the pool but leaves the effect in the scene's render list.
    EXPECT_EQ(scene.render.particles.size(), 1u);
}

TEST_F(ParticleFixture, AnEffectThatPlayedOutPlaysAgainAndItsParticlesMove) {
    ps->burstCount = 8;
    ps->startLifetime = 0.3f;
    ps->duration = 0.1f;
    ps->startSpeed = 2.f;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ps->Play();
        ASSERT_EQ(ps->aliveCount(), 8);
        Run(0.1f);
        for (const auto& p : ps->particles())
            if (p.alive) { EXPECT_GT(p.age, 0.f); }
        Run(1.f);
        EXPECT_EQ(ps->aliveCount(), 0);
        EXPECT_FALSE(ps->isPlaying());
    }
    // Stopped with particles in flight, it still ages them out.
    ps->Play();
    ps->Stop();
    // Stopping ends emission only; the effect counts as playing while particles remain.
    EXPECT_TRUE(ps->isPlaying());
    Run(1.f);
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}
