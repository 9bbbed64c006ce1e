/*
 * Resolves names to widgets and decides whether a press on one would reach it. Walk is the shared
 * traversal: it carries each widget's path and visibility downward, and Find and ForEachVisible
 * only filter what it reports. Clickable chains Find, a raycast at the widget's centre, the
 * handler lookup and Interactable, and stops at the first obstacle with a reason. The pointers
 * returned are borrowed from the tree, which keeps ownership.
 */
#include "platform/ui/WidgetFinder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widget.h"

namespace {
// Parents are visited before their children, and root itself is not visited. Hidden subtrees are
// still walked, with visible false, so Find can tell a hidden widget from a missing one. The
// visitor must not add or remove children in a list being walked, as that would invalidate the
// loop.
void Walk(Widget& w, const std::string& path, bool visible,
          const std::function<void(Widget&, const std::string&, bool)>& visit) {
    for (auto& c : w.children()) {
        const std::string p = path.empty() ? c->name : path + "/" + c->name;
        const bool v = visible && c->activeSelf();
        visit(*c, p, v);
        Walk(*c, p, v, visit);
    }
}

std::string List(const std::vector<Widget*>& ws) {
    std::string s;
    for (const Widget* w : ws) s += (s.empty() ? "" : ", ") + WidgetFinder::PathOf(*w);
    return s;
}

bool IsInside(const Widget* w, const Widget* ancestor) {
    for (; w; w = w->parent())
        if (w == ancestor) return true;
    return false;
}
}  // namespace

std::string WidgetFinder::PathOf(const Widget& w) {
    std::string path;
    // The loop stops at the widget without a parent, which keeps the root's name out; the root's
    // own path is empty.
    for (const Widget* p = &w; p && p->parent(); p = p->parent()) path = path.empty() ? p->name : p->name + "/" + path;
    return path;
}

bool WidgetFinder::PathMatches(std::string_view path, std::string_view name) {
    if (name.empty() || path.size() < name.size()) return false;
    if (path.size() == name.size()) return path == name;
    // The character before the tail must be a slash, so "boostButton" matches "menu/boostButton"
    // but not "myboostButton". The earlier length checks keep this index from going below zero.
    return path.substr(path.size() - name.size()) == name && path[path.size() - name.size() - 1] == '/';
}

WidgetFinder::Matches WidgetFinder::Find(Widget& root, std::string_view name) {
    Matches m;
    Walk(root, {}, root.activeSelf(), [&](Widget& w, const std::string& path, bool visible) {
        if (PathMatches(path, name)) (visible ? m.visible : m.hidden).push_back(&w);
    });
    return m;
}

void WidgetFinder::ForEachVisible(Widget& root, const std::function<void(Widget&, const std::string&)>& visit) {
    Walk(root, {}, root.activeSelf(), [&](Widget& w, const std::string& path, bool visible) {
        if (visible) visit(w, path);
    });
}

Widget* WidgetFinder::Clickable(EventSystem& events, Widget& root, std::string_view name, std::string& why) {
    const std::string n(name);
    Matches m = Find(root, name);
    if (m.empty()) {
        why = "no widget is named " + n;
        return nullptr;
    }
    // Hidden namesakes do not make a name ambiguous; only visible ones count.
    if (m.visible.size() > 1) {
        why = n + " names " + std::to_string(m.visible.size()) + " visible widgets: " + List(m.visible);
        return nullptr;
    }
    if (m.visible.empty()) {
        why = n + " is hidden";
        return nullptr;
    }
    Widget* w = m.visible.front();
    // The press lands where a finger at the centre would: on the topmost raycast target there, and
    // from it on the nearest widget that answers it, as the event system routes it.
    const Widget::Rect r = w->canvasRect();
    const Vector2 centre = events.canvas().CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    Widget* hit = events.Raycast(centre);
    Widget* press = nullptr;
    // A handler for the press is preferred anywhere up the chain before one for the click is
    // looked for.
    if (hit) press = hit->HandlerFor(Widget::Event::Down);
    if (hit && !press) press = hit->HandlerFor(Widget::Event::Click);
    if (press != w) {
        // Three outcomes: nothing was hit, a relative of the widget was hit (its own child, or an
        // ancestor behind it), or an unrelated widget lies on top.
        if (!hit) why = n + " does not take presses";
        else if (IsInside(hit, w) || IsInside(w, hit))
            why = n + " does not take presses (a press at its centre goes to " + PathOf(press ? *press : *hit) + ")";
        else why = n + " is covered by " + PathOf(*hit) + " at its centre";
        return nullptr;
    }
    if (!Interactable(*w)) {
        why = n + " is not interactable";
        return nullptr;
    }
    return w;
}

bool WidgetFinder::Interactable(const Widget& w) {
    // For a button the flag alone decides; its hooks are not looked at.
    if (const auto* b = dynamic_cast<const Button*>(&w)) return b->interactable;
    return w.Handles(Widget::Event::Down) || w.Handles(Widget::Event::Click);
}

// The pointer refers to the label's own string, so it lasts only as long as the widget. An empty
// label gives a pointer to an empty string, not nullptr.
const std::string* WidgetFinder::TextOf(const Widget& w) {
    if (const auto* t = dynamic_cast<const Text*>(&w)) return &t->text;
    return nullptr;
}
