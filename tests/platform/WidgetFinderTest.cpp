/*
 * Checks how a widget is looked up by name or path, when it counts as clickable, which field gets
 * typed text, and which of two widgets is drawn on top. Most tests build a fresh Ui, a canvas with
 * its event system and a few placed widgets, and change one thing in it. The clickable test sends
 * a real press through the event system, so the finder's answer and the outcome of a press are
 * held together.
 */
#include <gtest/gtest.h>
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetFinder.h"

namespace {
// A small interface: a panel with two buttons named alike in different places, a label, and
// a hidden dialog.
struct Ui {
    Canvas canvas;
    // Must stay below canvas: members are built in the order they are declared, and this one takes
    // a reference to the canvas.
    EventSystem events{canvas};
    Widget* panel;
    Button* play;
    Button* panelExit;
    Button* dialogExit;
    Text* label;
    Widget* dialog;
    Ui() {
        // The screen is smaller than the canvas positions used below (1800, 1000 lies outside it),
        // so a canvas point has to go through CanvasToScreen before it is used as a pointer
        // position.
        canvas.SetScreenSize(1280, 720);
        panel = canvas.AddChild<Widget>("menuPanel");
        // The panel stretches with its parent, which puts its centre on PlayButton. The menuPanel
        // case of the click test depends on that.
        panel->anchorMin = {0.f, 0.f};
        panel->anchorMax = {1.f, 1.f};
        panel->sizeDelta = {0.f, 0.f};
        play = Place(panel->AddChild<Button>("PlayButton"), {960.f, 540.f});
        panelExit = Place(panel->AddChild<Button>("ExitButton"), {1800.f, 1000.f});
        label = Place(play->AddChild<Text>("playText"), {960.f, 540.f});
        label->text = "Play";
        dialog = canvas.AddChild<Widget>("settingsPanel");
        // The button added under the dialog is not hidden itself, so it counts as hidden only
        // through its parent.
        dialog->SetActive(false);
        dialogExit = Place(dialog->AddChild<Button>("ExitButton"), {100.f, 100.f});
    }
    // Gives a widget a fixed size of 200 by 100 at a canvas point and returns it, so a call can
    // wrap AddChild and keep the widget's type.
    template <class T>
    static T* Place(T* w, Vector2 canvasCentre) {
        w->anchorMin = w->anchorMax = {0.f, 0.f};
        w->sizeDelta = {200.f, 100.f};
        w->SetCanvasPivot(canvasCentre);
        return w;
    }
};
}  // namespace

// A path leaves out the canvas and joins the names below it with slashes. Both ayButton and
// Panel/PlayButton are endings of a path as plain text, but they start in the middle of a name and
// so match nothing.
TEST(WidgetFinder, NamesMatchAWidgetsNameOrTheEndOfItsPathOnWholeNames) {
    Ui ui;
    EXPECT_EQ(WidgetFinder::PathOf(*ui.label), "menuPanel/PlayButton/playText");
    struct Case { const char* name; size_t visible, hidden; } cases[] = {
        {"PlayButton", 1, 0},
        {"menuPanel/PlayButton", 1, 0},
        {"PlayButton/playText", 1, 0},
        {"ExitButton", 1, 1},  // one in the panel, one in the hidden dialog
        {"settingsPanel/ExitButton", 0, 1},
        {"Button", 0, 0},      // a part of a name is no name
        {"ayButton", 0, 0},
        {"Panel/PlayButton", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        WidgetFinder::Matches m = WidgetFinder::Find(ui.canvas, c.name);
        EXPECT_EQ(m.visible.size(), c.visible) << c.name;
        EXPECT_EQ(m.hidden.size(), c.hidden) << c.name;
    }
    // Counts alone would not tell which of the two ExitButtons was found.
    EXPECT_EQ(WidgetFinder::Find(ui.canvas, "settingsPanel/ExitButton").hidden.front(), ui.dialogExit);
}

// A case with no reason text expects PlayButton to be found; the others expect a null widget and a
// message that begins with the text given.
TEST(WidgetFinder, AClickFindsOneVisibleUncoveredInteractableWidget) {
    enum class Change { None, Disabled, Covered, CoveredByOwnLabel, SecondPlayButton, ShowDialog };
    struct Case { const char* name; Change change; const char* why; } cases[] = {
        {"PlayButton", Change::None, ""},
        {"PlayButton", Change::CoveredByOwnLabel, ""},  // a label on the button passes the press on
        {"Nothing", Change::None, "no widget is named Nothing"},
        {"settingsPanel/ExitButton", Change::None, "settingsPanel/ExitButton is hidden"},
        {"ExitButton", Change::ShowDialog, "ExitButton names 2 visible widgets: menuPanel/ExitButton, settingsPanel/ExitButton"},
        {"PlayButton", Change::SecondPlayButton, "PlayButton names 2 visible widgets"},
        {"PlayButton", Change::Disabled, "PlayButton is not interactable"},
        {"PlayButton", Change::Covered, "PlayButton is covered by curtain at its centre"},
        {"playText", Change::None, "playText does not take presses (a press at its centre goes to menuPanel/PlayButton)"},
        {"menuPanel", Change::None, "menuPanel does not take presses (a press at its centre goes to menuPanel/PlayButton)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew per case, because the change below alters the widgets.
        Ui ui;
        switch (c.change) {
            case Change::None: break;
            case Change::Disabled: ui.play->interactable = false; break;
            // The curtain is off the button's middle but wide enough to lie over its centre: 960,
            // 540 is within 100 across and 50 up or down of 1000, 560.
            case Change::Covered: Ui::Place(ui.canvas.AddChild<Image>("curtain"), {1000.f, 560.f}); break;
            case Change::CoveredByOwnLabel: ui.label->raycastTarget = true; break;
            // Placed clear of the first button, so the name is ambiguous without either one being
            // covered.
            case Change::SecondPlayButton: Ui::Place(ui.canvas.AddChild<Button>("PlayButton"), {300.f, 300.f}); break;
            case Change::ShowDialog: ui.dialog->SetActive(true); break;
        }
        std::string why;
        Widget* w = WidgetFinder::Clickable(ui.events, ui.canvas, c.name, why);
        if (*c.why == '\0') {
            EXPECT_EQ(w, ui.play) << why;
            // What the finder allows, the event system does: a press and release at the centre clicks.
            int clicks = 0;
            ui.play->onClick = [&clicks] { ++clicks; };
            // x and y are a corner of the rectangle, so half the width and height are added to
            // reach the centre.
            const Widget::Rect r = w->canvasRect();
            const Vector2 at = ui.canvas.CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
            ui.events.PointerDown(1, at);
            ui.events.PointerUp(1, at);
            EXPECT_EQ(clicks, 1);
        } else {
            EXPECT_EQ(w, nullptr);
            // With a start position of 0, rfind matches only at the beginning, so a case may leave
            // out the tail of the message, as the SecondPlayButton case does with the list of
            // paths.
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        }
    }
}

// Hiding the field suspends its focus but does not drop it: once the panel is shown again, typing
// works without another SetTextFocus.
TEST(WidgetFinder, TextFocusTakesTypedTextOnlyWhileTheFieldIsShown) {
    Ui ui;
    EXPECT_FALSE(ui.events.TypeText("x"));
    std::string typed;
    ui.events.SetTextFocus(ui.label, [&typed](const std::string& t) { typed += t; });
    EXPECT_EQ(ui.events.textFocus(), ui.label);
    EXPECT_TRUE(ui.events.TypeText("Zo"));
    // A character of two bytes in UTF-8 has to reach the field unchanged.
    EXPECT_TRUE(ui.events.TypeText("\xC3\xAB"));
    EXPECT_EQ(typed, "Zo\xC3\xAB");
    ui.panel->SetActive(false);
    EXPECT_EQ(ui.events.textFocus(), nullptr);
    // Refused text is not kept for later: the final string holds one exclamation mark, from the
    // call made after the panel came back.
    EXPECT_FALSE(ui.events.TypeText("!"));
    ui.panel->SetActive(true);
    ui.events.ClearTextFocus(ui.play);  // not the focused field: nothing changes
    EXPECT_TRUE(ui.events.TypeText("!"));
    ui.events.ClearTextFocus(ui.label);
    EXPECT_FALSE(ui.events.TypeText("?"));
    EXPECT_EQ(typed, "Zo\xC3\xAB!");
}

// Drawing order of two widgets: later siblings and their subtrees over earlier ones, children over
// their parent, nothing over a widget of another tree.
TEST(WidgetDrawOrderTest, LaterSiblingsAndChildrenAreDrawnAbove) {
    Widget root("root"), other("other");
    Widget* a = root.AddChild<Widget>("a");
    Widget* a1 = a->AddChild<Widget>("a1");
    Widget* b = root.AddChild<Widget>("b");
    Widget* b1 = b->AddChild<Widget>("b1");
    struct Case { const Widget* upper; const Widget* lower; };
    // Each pair is checked both ways round. The pair b over a1 shows that a later sibling wins
    // over an earlier one's child, although the child is deeper in the tree.
    for (const Case& c : {Case{b, a}, Case{b1, a1}, Case{b1, a}, Case{a1, a}, Case{b, a1}, Case{a, &root}}) {
        SCOPED_TRACE(c.upper->name + " over " + c.lower->name);
        EXPECT_TRUE(c.upper->DrawnAbove(*c.lower));
        EXPECT_FALSE(c.lower->DrawnAbove(*c.upper));
    }
    EXPECT_FALSE(a->DrawnAbove(*a));
    // For widgets of different trees the answer is false both ways, so two false answers do not
    // mean that the widgets are the same.
    EXPECT_FALSE(a->DrawnAbove(other));
    EXPECT_FALSE(other.DrawnAbove(*a));
    // Moving a takes its subtree along, so a1 is now above b1, the reverse of the pair checked
    // earlier.
    a->SetAsLastSibling();
    EXPECT_TRUE(a1->DrawnAbove(*b1));
}
