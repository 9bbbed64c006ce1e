#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class EventSystem;
class Widget;

// Finds widgets by the names scripts and tests use. A widget's path is the names from the canvas
// root down to it, joined by "/" (the canvas itself left out); a name matches a widget when it is
// the widget's path or the end of it on whole names ("boostButton", "buttonsPanel/boostButton",
// "gameModeButtons/2"). Visible means active with all its parents.
class WidgetFinder {
public:
    static std::string PathOf(const Widget& w);
    static bool PathMatches(std::string_view path, std::string_view name);

    struct Matches {
        std::vector<Widget*> visible, hidden;  // in drawing order
        bool empty() const { return visible.empty() && hidden.empty(); }
    };
    static Matches Find(Widget& root, std::string_view name);
    // Every visible widget under root, in drawing order, with its path.
    static void ForEachVisible(Widget& root, const std::function<void(Widget&, const std::string& path)>& visit);

    // The one widget a click on `name` would press, or nullptr with the reason in `why`: no widget
    // of that name, more than one visible, only hidden ones, another raycast target over its
    // centre (as the event system's raycast sees it), or not interactable.
    static Widget* Clickable(EventSystem& events, Widget& root, std::string_view name, std::string& why);
    // Whether a finger can use the widget now: a button while interactable, another widget while it
    // answers a press or a click itself.
    static bool Interactable(const Widget& w);
    // The text a widget shows (a label), or nullptr for a widget without text.
    static const std::string* TextOf(const Widget& w);
};
