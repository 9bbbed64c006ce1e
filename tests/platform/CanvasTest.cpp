#include <gtest/gtest.h>
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widget.h"

namespace {
void ExpectRect(const Widget::Rect& r, const Widget::Rect& e) {
    EXPECT_NEAR(r.x, e.x, 1e-3f);
    EXPECT_NEAR(r.y, e.y, 1e-3f);
    EXPECT_NEAR(r.w, e.w, 1e-3f);
    EXPECT_NEAR(r.h, e.h, 1e-3f);
}

// The parent owns the new widget, so the pointer is good only while the tree lives. Children added
// later lie above earlier ones, which makes the order of calls matter to the raycast test.
template <class T = Widget>
T* Child(Widget& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos, Vector2 size) {
    T* w = parent.AddChild<T>();
    w->anchorMin = anchorMin;
    w->anchorMax = anchorMax;
    w->pivot = pivot;
    w->anchoredPosition = pos;
    w->sizeDelta = size;
    return w;
}
}  // namespace

TEST(Canvas, KeepsTheReferenceHeightOrPortraitWidthAndTakesTheWindowsShape) {
    // Landscape keeps 1080 units of height, portrait 1920 of width; the other side follows.
    struct Case { int w, h; float scale; Vector2 size; } cases[] = {
        {1920, 1080, 1.f, {1920.f, 1080.f}},         {1280, 720, 2.f / 3.f, {1920.f, 1080.f}},
        {800, 600, 600.f / 1080.f, {1440.f, 1080.f}}, {2560, 1080, 1.f, {2560.f, 1080.f}},
        {1920, 1200, 1200.f / 1080.f, {1728.f, 1080.f}}, {800, 800, 800.f / 1080.f, {1080.f, 1080.f}},
        {600, 900, 600.f / 1920.f, {1920.f, 2880.f}}, {1080, 1920, 1080.f / 1920.f, {1920.f, 3413.333f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Canvas canvas;
        canvas.SetScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas.scale(), c.scale);
        EXPECT_NEAR(canvas.size().x, c.size.x, 1e-2f);
        EXPECT_NEAR(canvas.size().y, c.size.y, 1e-2f);
        // The window's corners are the canvas's corners: no bars anywhere.
        Vector2 topLeft = canvas.ScreenToCanvas({0.f, 0.f});
        EXPECT_NEAR(topLeft.x, 0.f, 1e-3f);
        EXPECT_NEAR(topLeft.y, c.size.y, 1e-2f);
        Vector2 bottomRight = canvas.CanvasToScreen({c.size.x, 0.f});
        EXPECT_NEAR(bottomRight.x, static_cast<float>(c.w), 1e-2f);
        EXPECT_NEAR(bottomRight.y, static_cast<float>(c.h), 1e-2f);
        // Some of these points lie outside narrower canvases, such as x = 1920 on the 1440 units
        // of 800x600, so the mapping must not clamp.
        for (Vector2 p : {Vector2{0.f, 0.f}, Vector2{960.f, 540.f}, Vector2{123.4f, 987.6f}, Vector2{1920.f, 1080.f}}) {
            Vector2 back = canvas.ScreenToCanvas(canvas.CanvasToScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-2f);
            EXPECT_NEAR(back.y, p.y, 1e-2f);
        }
        // A control anchored to a corner sits in that window corner, whatever the shape.
        auto* corner = canvas.AddChild<Image>();
        // With anchor and pivot both at the lower right, the position is an inset of 40 units from
        // each edge, about 22 pixels at 800x600.
        corner->anchorMin = corner->anchorMax = corner->pivot = {1.f, 0.f};
        corner->anchoredPosition = {-40.f, 40.f};
        corner->sizeDelta = {200.f, 200.f};
        const Widget::Rect r = corner->canvasRect();
        const Vector2 px = canvas.CanvasToScreen({r.x + r.w, r.y});
        EXPECT_NEAR(px.x, c.w - 40.f * c.scale, 0.05f);
        EXPECT_NEAR(px.y, c.h - 40.f * c.scale, 0.05f);
    }
}

TEST(Canvas, KeepsALegibleScaleAndFitsPanelsWithoutShrinkingTheirTextBelowIt) {
    // The interface's smallest text is 24 units and must reach 12 px: a scale of 0.5 at least. A
    // panel 1600 units wide, with a close button standing 50 out of its right edge, fits the
    // window's width less 24 on each side, unless that would draw its own text under 12 px. The
    // veil it holds over whatever is under it, larger than any window, is no part of that fit.
    struct Case { int w, h, font; float scale, panelScale; } cases[] = {
        {1920, 1080, 24, 1.f, 1.f},                        // room for all of it
        {800, 600, 40, 600.f / 1080.f, 1392.f / 1650.f},   // 1440 across: fitted
        {800, 600, 24, 600.f / 1080.f, 0.9f},              // fitting would draw 11 px: 12 / (24 s)
        {600, 900, 40, 0.5f, 1152.f / 1650.f},             // portrait keeps 0.5, not 0.3125
        {600, 900, 24, 0.5f, 1.f},                         // its text at 12 px already
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " font " << c.font);
        Canvas canvas;
        canvas.minTextPixels = 12.f;
        canvas.smallestFontSize = 24.f;
        auto* root = Child(canvas, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {}, {});
        auto* panel = Child<Image>(*root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1600.f, 700.f});
        panel->fitToParent = true;
        auto* close = Child<Image>(*panel, {1.f, 1.f}, {1.f, 1.f}, {0.5f, 0.5f}, {}, {100.f, 100.f});
        close->raycastTarget = true;
        auto* veil = Child<Image>(*panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {6000.f, 6000.f});
        veil->raycastTarget = true;
        veil->fitsAnyWindow = true;
        auto* label = Child<Text>(*panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400.f, 60.f});
        label->fontSize = c.font;
        canvas.SetScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas.scale(), c.scale);
        EXPECT_NEAR(panel->localScale.x, c.panelScale, 1e-3f);
        EXPECT_GE(static_cast<float>(label->fontSize) * panel->lossyScale().y * canvas.scale(), 12.f - 1e-3f);
    }
}

TEST(Widget, CanvasRectFollowsAnchorsPivotPositionAndSize) {
    // The size is the anchor span times the parent's size, plus sizeDelta; the position then
    // offsets the pivot from its place between the anchors. In the second case the width is 1920 -
    // 40 = 1880 and the left edge 960 - 1880 / 2 = 20.
    struct Case { Vector2 aMin, aMax, pivot, pos, size; Widget::Rect rect; } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {100.f, 50.f}, {910.f, 515.f, 100.f, 50.f}},
        {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-40.f, -20.f}, {20.f, 10.f, 1880.f, 1060.f}},
        {{1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f}, {-10.f, 10.f}, {200.f, 100.f}, {1710.f, 10.f, 200.f, 100.f}},
        {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {30.f, -40.f}, {300.f, 60.f}, {30.f, 980.f, 300.f, 60.f}},
        {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 20.f}, {-100.f, 80.f}, {50.f, 20.f, 1820.f, 80.f}},
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {-960.f, -540.f}, {10.f, 10.f}, {0.f, 0.f, 10.f, 10.f}},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        Widget* w = Child(canvas, c.aMin, c.aMax, c.pivot, c.pos, c.size);
        SCOPED_TRACE(testing::Message() << "size " << c.size.x << "," << c.size.y);
        ExpectRect(w->canvasRect(), c.rect);
        EXPECT_EQ(w->canvas(), &canvas);
    }
    // Nested: a child's anchors are fractions of its parent's rectangle.
    Canvas canvas;
    Widget* panel = Child(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100.f, 0.f}, {800.f, 400.f});
    ExpectRect(panel->canvasRect(), {660.f, 340.f, 800.f, 400.f});
    // The width is half of 800, the height 400 - 20 = 380. The left edge is 660 + 10 = 670 and the
    // bottom 340 + 200 - 190 = 350.
    Widget* left = Child(*panel, {0.f, 0.f}, {0.5f, 1.f}, {0.f, 0.5f}, {10.f, 0.f}, {0.f, -20.f});
    ExpectRect(left->canvasRect(), {670.f, 350.f, 400.f, 380.f});
    // Placing the pivot on a canvas point moves the whole rectangle there.
    left->SetCanvasPivot({100.f, 200.f});
    EXPECT_NEAR(left->canvasPivot().x, 100.f, 1e-3f);
    EXPECT_NEAR(left->canvasPivot().y, 200.f, 1e-3f);
    // The pivot is halfway up the left edge, so the bottom lies at 200 - 380 / 2 = 10, and the
    // size is unchanged.
    ExpectRect(left->canvasRect(), {100.f, 10.f, 400.f, 380.f});
}

TEST(Canvas, RaycastPicksTheTopmostActiveTarget) {
    Canvas canvas;
    // At this size one pixel is one canvas unit, so the cases below differ from canvas points only
    // in the flipped y.
    canvas.SetScreenSize(1920, 1080);
    const Vector2 full0{0.f, 0.f}, full1{1.f, 1.f}, mid{0.5f, 0.5f};
    auto* back = Child<Image>(canvas, full0, full1, mid, {}, {});
    auto* a = Child<Image>(canvas, mid, mid, mid, {}, {400.f, 400.f});
    auto* b = Child<Image>(canvas, mid, mid, mid, {}, {200.f, 200.f});
    auto* overlay = Child<Widget>(canvas, full0, full1, mid, {}, {});  // not a target: clicks go through
    auto* hiddenTop = Child<Image>(canvas, full0, full1, mid, {}, {});
    hiddenTop->SetActive(false);
    auto* hiddenParent = Child<Widget>(canvas, full0, full1, mid, {}, {});
    // This image is itself active; its hidden parent alone must keep it from taking the hits.
    Child<Image>(*hiddenParent, full0, full1, mid, {}, {});
    hiddenParent->SetActive(false);
    auto* inOverlay = Child<Image>(*overlay, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {50.f, 50.f});
    // Lies over b at the centre, so the centre case fails if raycastTarget is ignored.
    auto* silent = Child<Image>(canvas, mid, mid, mid, {}, {20.f, 20.f});
    silent->raycastTarget = false;

    const Vector2 centre{960.f, 540.f};
    struct Case { Vector2 px; Widget* hit; } cases[] = {
        {centre, b},                      // the later of a and b
        {{960.f + 150.f, 540.f}, a},      // inside a only
        {{100.f, 300.f}, back},
        {{10.f, 1070.f}, inOverlay},      // the lower-left corner of the window
        {{-10.f, 500.f}, nullptr},        // outside the window
        {{10.f, 1090.f}, nullptr},        // below it
    };
    for (const auto& c : cases) EXPECT_EQ(canvas.Raycast(c.px), c.hit) << c.px.x << "," << c.px.y;
    a->SetAsLastSibling();
    EXPECT_EQ(canvas.Raycast(centre), a);
    // Still active and on top, a now lets the press through to b beneath it.
    a->raycastTarget = false;
    EXPECT_EQ(canvas.Raycast(centre), b);
    b->SetActive(false);
    EXPECT_EQ(canvas.Raycast(centre), back);
}
