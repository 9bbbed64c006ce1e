#include "platform/Camera.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

// The floor grid is drawn by counting its lines across the screen: far from the origin, where a
// float step of one spacing no longer moves the position, it still draws the same evenly spaced
// lines and the frame ends.
TEST(FloorGrid, FarFromTheOriginTheLinesStayEvenAndTheFrameEnds) {
    constexpr int W = 200, H = 100;
    auto renderer = Renderer::CreateOffscreen(W, H);
    ASSERT_NE(renderer, nullptr);
    Scene scene;
    Camera* cam = scene.CreateObject("camera")->AddComponent<Camera>();
    cam->orthographicSize = 5.f;  // 10 pixels a unit
    cam->backgroundColor = {0.f, 0.f, 0.f, 1.f};
    renderer->SetWorldGrid(1.f, {1.f, 1.f, 1.f, 1.f});  // widened to 2 units, 20 pixels apart
    for (float far : {0.f, 1e9f, -3e12f}) {
        cam->gameObject->transform.localPosition = {far, far, -10.f};
        renderer->Draw(scene, cam, nullptr);
        std::vector<uint32_t> px;
        ASSERT_TRUE(renderer->ReadPixels(px));
        // Along a row between the horizontal lines, lit columns come about every 20 pixels (a line
        // on a pixel edge may fall either side); the same down a column between the vertical lines.
        auto lit = [&](int x, int y) { return (px[static_cast<size_t>(y) * W + x] & 0xFFFFFFu) != 0; };
        auto litInRow = [&](int y) { int n = 0; for (int x = 0; x < W; ++x) n += lit(x, y); return n; };
        auto litInColumn = [&](int x) { int n = 0; for (int y = 0; y < H; ++y) n += lit(x, y); return n; };
        int row = 0, column = 0;
        for (int y = 1; y < H; ++y) if (litInRow(y) < litInRow(row)) row = y;
        for (int x = 1; x < W; ++x) if (litInColumn(x) < litInColumn(column)) column = x;
        std::vector<int> columns, rows;
        for (int x = 0; x < W; ++x)
            if (lit(x, row) && (x == 0 || !lit(x - 1, row))) columns.push_back(x);
        for (int y = 0; y < H; ++y)
            if (lit(column, y) && (y == 0 || !lit(column, y - 1))) rows.push_back(y);
        ASSERT_GE(columns.size(), 9u) << far;
        EXPECT_LE(columns.size(), 11u) << far;
        for (size_t i = 1; i < columns.size(); ++i) EXPECT_NEAR(columns[i] - columns[i - 1], 20, 1) << far;
        ASSERT_GE(rows.size(), 4u) << far;
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_NEAR(rows[i] - rows[i - 1], 20, 1) << far;
    }
}
