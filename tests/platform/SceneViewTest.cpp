#include "platform/Camera.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneView.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>

// A scene of its own drawn into an interface widget (the tutorial's live clips): through its own
// camera, at the widget's pixel size, beside the match's world and without disturbing it.
namespace {
struct Rgb {
    int r, g, b;
};
constexpr int W = 384, H = 216;  // canvas scale 0.2

struct SceneViewFixture : ::testing::Test {
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(W, H);
    Scene world, clip;
    Camera* worldCam = nullptr;
    Camera* clipCam = nullptr;
    Canvas canvas;
    SceneView* view = nullptr;
    std::vector<uint32_t> pixels;

    void SetUp() override {
        ASSERT_NE(renderer, nullptr);
        worldCam = world.CreateObject("camera")->AddComponent<Camera>();
        worldCam->orthographicSize = 5.f;
        worldCam->backgroundColor = {0.1f, 0.1f, 0.1f, 1.f};
        clipCam = clip.CreateObject("camera")->AddComponent<Camera>();
        clipCam->orthographicSize = 5.f;
        clipCam->backgroundColor = {1.f, 0.f, 0.f, 1.f};
        // The match's world: three pellets left and right of the view.
        for (float x : {-7.5f, 7.5f, -7.f}) Sprite(world, {x, 0.f}, 1.f, {1.f, 1.f, 1.f, 1.f});
        // 960 x 540 canvas units in the middle: 192 x 108 pixels from (96, 54).
        view = canvas.AddChild<SceneView>("clip");
        view->sizeDelta = {960.f, 540.f};
        view->scene = &clip;
        view->camera = clipCam;
    }
    static SpriteRenderer* Sprite(Scene& s, Vector2 at, float size, Color c) {
        GameObject* go = s.CreateObject("food");
        go->transform.localPosition = {at.x, at.y, 0.f};
        auto* sr = go->AddComponent<SpriteRenderer>("food", Vector2{size, size});
        sr->color = c;
        return sr;
    }
    void Draw() {
        renderer->Draw(world, worldCam, &canvas);
        ASSERT_TRUE(renderer->ReadPixels(pixels));
    }
    Rgb At(int x, int y) const {
        const uint32_t v = pixels[static_cast<size_t>(y) * W + x];
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }
    static bool Near(Rgb p, int r, int g, int b) {
        return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
    }
};
}  // namespace

TEST_F(SceneViewFixture, DrawsItsSceneThroughItsCameraInsideItsRectangleOnly) {
    SpriteRenderer* pellet = Sprite(clip, {0.f, 0.f}, 4.f, {0.f, 1.f, 0.f, 1.f});
    Draw();
    // Its floor fills the rectangle to its edges, and no further.
    EXPECT_TRUE(Near(At(97, 55), 255, 0, 0));
    EXPECT_TRUE(Near(At(286, 160), 255, 0, 0));
    EXPECT_TRUE(Near(At(94, 108), 25, 25, 25));
    EXPECT_TRUE(Near(At(192, 164), 25, 25, 25));
    // Its camera shows 10 units in 108 pixels: the 4-unit pellet at its centre is 43 pixels across.
    const Rgb mid = At(192, 108);
    EXPECT_GT(mid.g, 200);
    EXPECT_LT(mid.r, 60);
    EXPECT_TRUE(Near(At(192 + 26, 108), 255, 0, 0));
    EXPECT_TRUE(pellet->isVisible);
    // The match's own count of drawn sprites is its own, whatever the view drew after it.
    EXPECT_EQ(renderer->lastDrawnSprites(), 3);
    EXPECT_GT(At(30, 108).r, 150);  // the world's pellet at x -7.5

    // A new floor colour shows at the next frame; without a camera nothing is drawn there.
    clipCam->backgroundColor = {0.f, 0.f, 1.f, 1.f};
    Draw();
    EXPECT_TRUE(Near(At(100, 60), 0, 0, 255));
    view->camera = nullptr;
    Draw();
    EXPECT_TRUE(Near(At(100, 60), 25, 25, 25));
}

TEST_F(SceneViewFixture, ASecondViewOfAnotherSizeGetsItsOwnPicture) {
    Scene other;
    Camera* otherCam = other.CreateObject("camera")->AddComponent<Camera>();
    otherCam->orthographicSize = 5.f;
    otherCam->backgroundColor = {0.f, 0.f, 1.f, 1.f};
    auto* small = canvas.AddChild<SceneView>("small");
    small->sizeDelta = {200.f, 200.f};
    small->anchoredPosition = {-800.f, 0.f};  // 40 x 40 pixels at the left edge's middle
    small->scene = &other;
    small->camera = otherCam;
    Draw();
    EXPECT_TRUE(Near(At(100, 60), 255, 0, 0));
    EXPECT_TRUE(Near(At(32, 108), 0, 0, 255));
}
