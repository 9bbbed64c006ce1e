/*
 * Moves an object along x, one scene frame of a sixtieth of a second per position, and checks
 * which points its trail records, keeps and drops. Each test sets the trail's life time and
 * minimum spacing before the object moves, then reads the points back by index, where 0 is the
 * oldest.
 */
#include <gtest/gtest.h>
#include "platform/Scene.h"
#include "platform/TrailRenderer.h"

namespace {
struct TrailFixture : ::testing::Test {
    Scene scene;
    GameObject* go = scene.CreateObject("mover");
    TrailRenderer* trail = go->AddComponent<TrailRenderer>();
    void MoveAndFrame(float x) {
        go->transform.localPosition = {x, 0.f, 0.f};
        scene.Frame(1.0 / 60.0);
    }
};
}  // namespace

TEST_F(TrailFixture, RegistersAndRecordsPointsApartByMinDistance) {
    ASSERT_EQ(scene.render.trails.size(), 1u);
    trail->minVertexDistance = 0.5f;
    // Six frames take only a tenth of a second, so with ten seconds of life no point is lost to
    // age here and spacing alone decides the count.
    trail->time = 10.f;
    const float xs[] = {0.f, 0.1f, 0.3f, 0.6f, 0.7f, 1.2f};
    for (float x : xs) MoveAndFrame(x);
    ASSERT_EQ(trail->count(), 3);  // 0, 0.6 and 1.2
    EXPECT_FLOAT_EQ(trail->point(0).pos.x, 0.f);
    EXPECT_FLOAT_EQ(trail->point(1).pos.x, 0.6f);
    EXPECT_FLOAT_EQ(trail->point(2).pos.x, 1.2f);
}

TEST_F(TrailFixture, OldPointsFallOffAndNothingIsAddedWhileNotEmitting) {
    trail->time = 0.1f;
    trail->minVertexDistance = 0.f;
    // The fifth point comes four frames after the first, about 0.067 s, so none has reached the
    // 0.1 s limit yet.
    for (int i = 0; i < 5; ++i) MoveAndFrame(static_cast<float>(i));
    EXPECT_GE(trail->count(), 5);
    trail->emitting = false;
    // Ten frames last about 0.167 s, long enough for even the newest point to expire.
    for (int i = 0; i < 10; ++i) MoveAndFrame(100.f + i);
    EXPECT_EQ(trail->count(), 0);
}

TEST_F(TrailFixture, FullRingKeepsTheNewestPoints) {
    trail->time = 1000.f;
    trail->minVertexDistance = 0.f;
    const int n = TrailRenderer::kMaxPoints + 40;
    for (int i = 0; i < n; ++i) MoveAndFrame(static_cast<float>(i));
    ASSERT_EQ(trail->count(), TrailRenderer::kMaxPoints);
    // With 40 points too many, x = 0 to 39 have been overwritten and 40 is the oldest left.
    EXPECT_FLOAT_EQ(trail->point(0).pos.x, static_cast<float>(n - TrailRenderer::kMaxPoints));
    EXPECT_FLOAT_EQ(trail->point(trail->count() - 1).pos.x, static_cast<float>(n - 1));
    trail->Clear();
    EXPECT_EQ(trail->count(), 0);
}

TEST_F(TrailFixture, ATrailThatEmptiedRecordsAgainOnceEmittingIsSetAgain) {
    trail->time = 0.05f;
    trail->minVertexDistance = 0.f;
    trail->emitting = false;
    for (int i = 0; i < 10; ++i) MoveAndFrame(static_cast<float>(i));  // nothing recorded, nothing shown
    EXPECT_EQ(trail->count(), 0);
    trail->emitting = true;
    EXPECT_TRUE(trail->emitting);
    MoveAndFrame(20.f);
    MoveAndFrame(21.f);
    ASSERT_EQ(trail->count(), 2);
    EXPECT_FLOAT_EQ(trail->point(1).pos.x, 21.f);
    // Hidden, it records nothing; shown again, it goes on.
    go->SetActive(false);
    MoveAndFrame(30.f);
    go->SetActive(true);
    MoveAndFrame(31.f);
    EXPECT_FLOAT_EQ(trail->point(trail->count() - 1).pos.x, 31.f);
}
