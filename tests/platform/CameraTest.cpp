/*
 * Pins the camera's mapping between world units and window pixels, its visibility test for
 * circles, and the shared Camera::main pointer. Each camera belongs to a local Scene, and
 * destroying that scene must also clear the pointer.
 */
#include <gtest/gtest.h>
#include "platform/Camera.h"
#include "platform/Scene.h"

TEST(Camera, WorldAndScreenMapBothWays) {
    Scene scene;
    auto* cam = scene.CreateObject("cam")->AddComponent<Camera>();
    cam->transform()->localPosition = {10.f, -4.f, -10.f};
    cam->orthographicSize = 5.f;  // 10 units over 200 pixels: 20 pixels per unit
    // In the last case the point is 10 units left of the camera and 5 above it: 200 - 10 * 20 = 0
    // and 100 - 5 * 20 = 0, the window's top left corner.
    struct Case { Vector2 world, screen; } cases[] = {
        {{10.f, -4.f}, {200.f, 100.f}},  // the camera's own position is the centre
        {{11.f, -4.f}, {220.f, 100.f}},
        {{10.f, -3.f}, {200.f, 80.f}},   // world y up is screen y down
        {{0.f, 1.f}, {0.f, 0.f}},
    };
    for (const auto& c : cases) {
        Vector2 s = cam->WorldToScreen(c.world, 400, 200);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        Vector2 w = cam->ScreenToWorld(c.screen, 400, 200);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    }
}

TEST(Camera, VisibilityUsesHalfHeightAspectAndRadius) {
    Scene scene;
    auto* cam = scene.CreateObject("cam")->AddComponent<Camera>();
    cam->orthographicSize = 10.f;
    cam->aspect = 2.f;  // 40 x 20 units in view
    // Half the width is 10 * 2 = 20. A point at 20.5 is out, but a radius of 1 reaches back to
    // 19.5 and is visible.
    struct Case { Vector2 p; float r; bool visible; } cases[] = {
        {{0.f, 0.f}, 0.f, true},   {{19.9f, 0.f}, 0.f, true},   {{20.5f, 0.f}, 0.f, false},
        {{20.5f, 0.f}, 1.f, true}, {{0.f, 10.5f}, 0.f, false},  {{0.f, -10.5f}, 0.6f, true},
        {{-21.f, 11.f}, 0.5f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(cam->IsVisible(c.p, c.r), c.visible) << c.p.x << "," << c.p.y;
}

TEST(Camera, FirstCameraIsMainUntilDestroyed) {
    // The pointer outlives a single scene, so a camera left from an earlier test would fail here.
    ASSERT_EQ(Camera::main, nullptr);
    {
        Scene scene;
        auto* a = scene.CreateObject("a")->AddComponent<Camera>();
        scene.CreateObject("b")->AddComponent<Camera>();
        EXPECT_EQ(Camera::main, a);
        EXPECT_EQ(scene.render.cameras.size(), 2u);
    }
    EXPECT_EQ(Camera::main, nullptr);
}
