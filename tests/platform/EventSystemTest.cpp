#include <gtest/gtest.h>
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace {
// A 1280 x 720 window: two thirds of the reference size, no bars.
struct Ui {
    Canvas canvas;
    EventSystem events{canvas};
    Ui() { canvas.SetScreenSize(1280, 720); }
    // A widget of the given canvas size whose centre sits at a window pixel.
    template <class T>
    T* Add(Vector2 centrePx, Vector2 size, Widget* parent = nullptr) {
        T* w = (parent ? parent : &canvas)->template AddChild<T>();
        w->anchorMin = w->anchorMax = {0.f, 0.f};
        w->sizeDelta = size;
        w->SetCanvasPivot(canvas.ScreenToCanvas(centrePx));
        return w;
    }
    void Click(Vector2 down, Vector2 up) {
        events.PointerDown(0, down);
        events.PointerUp(0, up);
    }
};

struct Counts {
    int down = 0, up = 0, click = 0, enter = 0, exit = 0, begin = 0, drag = 0, end = 0;
};

void Hook(Widget* w, Counts& c) {
    w->onPointerDown = [&c](PointerEventData&) { ++c.down; };
    w->onPointerUp = [&c](PointerEventData&) { ++c.up; };
    w->onPointerEnter = [&c](PointerEventData&) { ++c.enter; };
    w->onPointerExit = [&c](PointerEventData&) { ++c.exit; };
    w->onBeginDrag = [&c](PointerEventData&) { ++c.begin; };
    w->onDrag = [&c](PointerEventData&) { ++c.drag; };
    w->onEndDrag = [&c](PointerEventData&) { ++c.end; };
}
}  // namespace

TEST(EventSystem, PressAndReleaseOnAButtonClicksItOnce) {
    const Vector2 on{640.f, 360.f}, alsoOn{660.f, 370.f}, off{100.f, 100.f};
    enum class Setup { Plain, NotInteractable, Hidden, Covered, ChildImage };
    struct Case { Setup setup; Vector2 down, up; int clicks; } cases[] = {
        {Setup::Plain, on, on, 1},          {Setup::Plain, on, alsoOn, 1},   // a small slip still clicks
        {Setup::Plain, on, off, 0},         {Setup::Plain, off, on, 0},
        {Setup::NotInteractable, on, on, 0}, {Setup::Hidden, on, on, 0},
        {Setup::Covered, on, on, 0},         {Setup::ChildImage, on, on, 1},  // a label image on the button
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "setup " << static_cast<int>(c.setup) << " up " << c.up.x);
        Ui ui;
        auto* button = ui.Add<Button>(on, {300.f, 150.f});
        int clicks = 0;
        button->onClick = [&clicks] { ++clicks; };
        if (c.setup == Setup::NotInteractable) button->interactable = false;
        if (c.setup == Setup::Hidden) button->SetActive(false);
        if (c.setup == Setup::Covered) ui.Add<Image>(on, {600.f, 600.f});
        if (c.setup == Setup::ChildImage) ui.Add<Image>(on, {100.f, 40.f}, button);
        ui.events.PointerDown(0, c.down);
        if (c.setup == Setup::Plain && c.down == on) {
            EXPECT_TRUE(button->isPressed);
        }
        ui.events.PointerUp(0, c.up);
        ui.events.PointerUp(0, c.up);  // a stray second release does nothing
        EXPECT_FALSE(button->isPressed);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(EventSystem, APressedPointerThatEntersATakeoverWidgetDragsIt) {
    // The play area takes the press; the stick that pops up under the finger takes over the drag.
    Ui ui;
    auto* area = ui.Add<Image>({640.f, 360.f}, {1920.f, 1080.f});
    auto* stick = ui.Add<Image>({1000.f, 500.f}, {300.f, 300.f});
    Counts a, s;
    Hook(area, a);
    area->onBeginDrag = area->onDrag = area->onEndDrag = nullptr;
    Hook(stick, s);
    int clicks = 0;
    area->onPointerClick = stick->onPointerClick = [&clicks](PointerEventData&) { ++clicks; };
    stick->onPointerEnter = [&s, stick](PointerEventData& e) {
        ++s.enter;
        if (!e.pressed) return;
        e.pointerDrag = stick;
        e.dragging = true;
    };

    // Hovering without a press takes nothing over.
    ui.events.PointerMove(0, {1000.f, 500.f});
    ui.events.PointerMove(0, {300.f, 300.f});
    EXPECT_EQ(s.enter, 1);
    EXPECT_EQ(s.drag, 0);

    ui.events.PointerDown(0, {300.f, 300.f});
    EXPECT_EQ(a.down, 1);
    ui.events.PointerMove(0, {700.f, 400.f});
    EXPECT_EQ(s.drag, 0);
    ui.events.PointerMove(0, {950.f, 480.f});  // enters the stick
    ui.events.PointerMove(0, {1000.f, 500.f});
    ui.events.PointerMove(0, {1040.f, 520.f});
    EXPECT_EQ(s.enter, 2);
    EXPECT_EQ(s.drag, 3);
    ui.events.PointerUp(0, {1040.f, 520.f});
    EXPECT_EQ(s.end, 1);
    EXPECT_EQ(a.up, 1);
    EXPECT_EQ(s.down + s.up, 0);  // the press stays with the area
    EXPECT_EQ(clicks, 0);
    // The next press starts afresh.
    ui.events.PointerMove(0, {300.f, 300.f});
    ui.events.PointerDown(0, {300.f, 300.f});
    ui.events.PointerUp(0, {300.f, 300.f});
    EXPECT_EQ(s.drag, 3);
    EXPECT_EQ(s.end, 1);
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, DragsBeginPastTheThresholdAndEndOnRelease) {
    Ui ui;
    auto* handle = ui.Add<Image>({640.f, 360.f}, {600.f, 600.f});
    Counts h;
    Hook(handle, h);
    int clicks = 0;
    handle->onPointerClick = [&clicks](PointerEventData&) { ++clicks; };
    ui.events.PointerDown(0, {640.f, 360.f});
    ui.events.PointerMove(0, {645.f, 362.f});  // inside the threshold
    EXPECT_EQ(h.begin, 0);
    EXPECT_EQ(h.drag, 0);
    ui.events.PointerMove(0, {660.f, 360.f});
    ui.events.PointerMove(0, {900.f, 360.f});  // outside the widget: the drag goes on
    EXPECT_EQ(h.begin, 1);
    EXPECT_EQ(h.drag, 2);
    ui.events.PointerUp(0, {900.f, 360.f});
    EXPECT_EQ(h.end, 1);
    EXPECT_EQ(clicks, 0);  // a drag is not a click
    // Another finger is its own pointer.
    ui.events.PointerDown(3, {640.f, 360.f});
    ui.events.PointerUp(3, {640.f, 360.f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.events.pointer(10), nullptr);
    ui.events.PointerDown(10, {640.f, 360.f});  // out of range: ignored
    EXPECT_EQ(h.down, 2);
}

TEST(EventSystem, EnterAndExitComeInPairs) {
    Ui ui;
    auto* w = ui.Add<Image>({640.f, 360.f}, {300.f, 300.f});
    Counts c;
    Hook(w, c);
    ui.events.PointerMove(0, {640.f, 360.f});
    ui.events.PointerMove(0, {650.f, 360.f});
    EXPECT_EQ(c.enter, 1);
    // Pressing where the mouse already hovers is no new entry.
    ui.events.PointerDown(0, {650.f, 360.f});
    ui.events.PointerUp(0, {650.f, 360.f});
    ui.events.PointerDown(0, {650.f, 360.f});
    EXPECT_EQ(c.enter, 1);
    ui.events.PointerMove(0, {100.f, 100.f});
    ui.events.PointerUp(0, {100.f, 100.f});
    EXPECT_EQ(c.exit, 1);
    // A finger that lands on the widget enters it.
    ui.events.PointerDown(1, {640.f, 360.f});
    EXPECT_EQ(c.enter, 2);
}
