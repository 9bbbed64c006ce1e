/*
 * Builds small button trees on a canvas and checks which buttons can hold the focus, how stepping
 * moves it and what a press does. A ButtonFocus works through the board's event system, so focus
 * and raycasts see the same canvas. Each click adds the button's name to a list on the board,
 * which shows what a press really reached.
 */
#include <gtest/gtest.h>
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include <string>
#include <vector>

namespace {
// The canvas must stay declared before the event system, which is initialized with it. The click
// handlers hold a pointer to the board, so a board must stay where it was built.
struct Board {
    Canvas canvas;
    EventSystem es{canvas};
    std::vector<std::string> clicked;
    // A 1280x720 window gives a canvas of 1920x1080 units, so positions here run from -960 to 960
    // across and from -540 to 540 up, counted from the centre.
    Board() { canvas.SetScreenSize(1280, 720); }
    Button* Add(Widget& parent, const std::string& name, Vector2 at, Vector2 size = {200.f, 100.f}) {
        auto* b = parent.AddChild<Button>(name);
        b->anchoredPosition = at;
        b->sizeDelta = size;
        b->onClick = [this, name] { clicked.push_back(name); };
        return b;
    }
    std::vector<std::string> Names(const std::vector<Button*>& bs) const {
        std::vector<std::string> out;
        for (const Button* b : bs) out.push_back(b->name);
        return out;
    }
};
}  // namespace

TEST(ButtonFocus, OnlyButtonsAFingerCouldPressNowTakeTheFocusInTreeOrder) {
    Board t;
    t.Add(t.canvas, "a", {-600.f, 300.f});
    Button* hidden = t.Add(t.canvas, "hidden", {-300.f, 300.f});
    hidden->SetActive(false);
    auto* group = t.canvas.AddChild<Widget>("group");
    group->sizeDelta = {1920.f, 1080.f};
    t.Add(*group, "b", {0.f, 300.f});
    Button* grey = t.Add(*group, "grey", {300.f, 300.f});
    grey->interactable = false;
    t.Add(t.canvas, "offScreen", {2000.f, 0.f});
    t.Add(t.canvas, "covered", {0.f, -300.f});
    auto* cover = t.canvas.AddChild<Image>("cover");  // drawn over "covered": a press there hits it
    cover->anchoredPosition = {0.f, -300.f};
    cover->sizeDelta = {400.f, 200.f};
    // Added after the cover but clear of it: this button spans 500 to 700 across, and the cover
    // ends at 200.
    t.Add(t.canvas, "c", {600.f, -300.f});
    ButtonFocus focus(t.es);
    EXPECT_EQ(t.Names(focus.Candidates()), (std::vector<std::string>{"a", "b", "c"}));
    // A dimming layer over everything leaves only what opens over it.
    auto* dim = t.canvas.AddChild<Image>("dim");
    dim->anchorMin = {0.f, 0.f};
    dim->anchorMax = {1.f, 1.f};
    dim->sizeDelta = {0.f, 0.f};
    auto* panel = t.canvas.AddChild<Widget>("panel");
    t.Add(*panel, "no", {-150.f, 0.f});
    t.Add(*panel, "yes", {150.f, 0.f});
    EXPECT_EQ(t.Names(focus.Candidates()), (std::vector<std::string>{"no", "yes"}));
    // A modal overlay keeps the focus inside itself.
    t.es.SetModal(panel);
    EXPECT_EQ(t.Names(focus.Candidates()), (std::vector<std::string>{"no", "yes"}));
    // Without the dimming layer a, b and c could be pressed again, so now the modal panel alone
    // keeps them out.
    dim->SetActive(false);
    EXPECT_EQ(t.Names(focus.Candidates()), (std::vector<std::string>{"no", "yes"}));
}

TEST(ButtonFocus, StepsRoundTheEndsPressesTheFocusedOneAndRingsIt) {
    Board t;
    t.Add(t.canvas, "first", {-400.f, 0.f});
    Button* second = t.Add(t.canvas, "second", {0.f, 0.f}, {300.f, 120.f});
    t.Add(t.canvas, "third", {400.f, 0.f});
    ButtonFocus focus(t.es);
    EXPECT_FALSE(focus.Press());  // nothing focused: nothing pressed
    EXPECT_TRUE(t.clicked.empty());
    focus.Refresh();
    // The ring may not exist yet or may exist hidden; both count as no ring.
    EXPECT_TRUE(focus.ring() == nullptr || !focus.ring()->activeSelf());

    // From no focus a step forward lands on the first button. After that the ends join: +1 from
    // third gives first, -1 from first gives third.
    struct Move { int step; const char* focused; } moves[] = {
        {1, "first"}, {1, "second"}, {1, "third"}, {1, "first"}, {-1, "third"}, {-1, "second"},
    };
    for (const Move& m : moves) {
        ASSERT_TRUE(focus.Step(m.step));
        ASSERT_NE(focus.focused(), nullptr);
        EXPECT_EQ(focus.focused()->name, m.focused);
    }
    // The ring lies round the focused button, over everything, and takes no press.
    ASSERT_NE(focus.ring(), nullptr);
    EXPECT_TRUE(focus.ring()->activeSelf());
    EXPECT_EQ(t.canvas.children().back().get(), focus.ring());
    const Widget::Rect r = focus.ring()->canvasRect(), b = second->canvasRect();
    EXPECT_LT(r.x, b.x);
    EXPECT_LT(r.y, b.y);
    EXPECT_GT(r.x + r.w, b.x + b.w);
    EXPECT_GT(r.y + r.h, b.y + b.h);
    const Vector2 centre = t.canvas.CanvasToScreen({b.x + b.w * 0.5f, b.y + b.h * 0.5f});
    EXPECT_EQ(t.es.Raycast(centre), second);
    // This point, two units inside the ring's left edge, lies in the gap between first and second,
    // so only the ring itself could wrongly take the hit.
    EXPECT_EQ(t.es.Raycast(t.canvas.CanvasToScreen({r.x + 2.f, r.y + r.h * 0.5f})), nullptr);

    EXPECT_TRUE(focus.Press());
    EXPECT_EQ(t.clicked, (std::vector<std::string>{"second"}));
    // A focused button that goes away takes the focus (and the ring) with it.
    second->SetActive(false);
    focus.Refresh();
    EXPECT_EQ(focus.focused(), nullptr);
    EXPECT_FALSE(focus.ring()->activeSelf());
    EXPECT_FALSE(focus.Press());
    EXPECT_EQ(t.clicked.size(), 1u);
    // With no button at all there is nothing to step to.
    for (auto& c : t.canvas.children()) c->SetActive(false);
    EXPECT_FALSE(focus.Step(1));
}
