/*
 * Maps between window pixels and canvas units and finds the widget under a point. All of it rests
 * on scale(): size(), both conversions and the raycast work it out again from the screen size and
 * referenceSize.
 */
#include "platform/ui/Canvas.h"
#include <algorithm>

Canvas::Canvas() : Widget("Canvas") {
    sizeDelta = referenceSize;
    pivot = {0.f, 0.f};
}

void Canvas::SetScreenSize(int w, int h) {
    screenW_ = std::max(1, w);
    screenH_ = std::max(1, h);
    // The root rectangle is the whole window, so every anchor lands on a window edge.
    sizeDelta = size();
}

float Canvas::scale() const {
    const bool portrait = screenH_ > screenW_;
    // With the default reference, a 2400x1080 window gives 1080 / 1080 = 1 and a canvas of
    // 2400x1080 units; a 960x1920 one gives 960 / 1920 = 0.5 and 1920x3840 units.
    const float s = portrait ? screenW_ / referenceSize.x : screenH_ / referenceSize.y;
    return s > 0.f ? s : 1.f;
}

Vector2 Canvas::size() const {
    const float s = scale();
    return {screenW_ / s, screenH_ / s};
}

Vector2 Canvas::offset() const { return {0.f, 0.f}; }

Vector2 Canvas::ScreenToCanvas(Vector2 px) const {
    const float s = scale();
    return {px.x / s, size().y - px.y / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 c) const {
    const float s = scale();
    return {c.x * s, (size().y - c.y) * s};
}

bool Canvas::ScreenPointToLocalPointInRectangle(const Widget& w, Vector2 screenPx, Vector2& local) {
    Canvas* c = w.canvas();
    if (!c) return false;
    Vector2 size = w.rectSize();
    if (size.x == 0.f || size.y == 0.f) return false;
    Vector2 k = w.lossyScale();
    if (k.x == 0.f || k.y == 0.f) return false;
    Vector2 d = c->ScreenToCanvas(screenPx) - w.canvasPivot();
    local = {d.x / k.x, d.y / k.y};
    return true;
}

static void RaycastInto(Widget* w, Vector2 p, Widget*& best) {
    if (!w->activeSelf()) return;
    if (w->raycastTarget && w->canvasRect().Contains(p)) best = w;
    // Children are tried even when the parent's own rectangle misses the point, so one that sticks
    // out of its parent can still be hit.
    for (auto& c : w->children()) RaycastInto(c.get(), p, best);
}

Widget* Canvas::Raycast(Vector2 screenPx) {
    // Later siblings and children draw on top, so the last hit in drawing order wins.
    Widget* best = nullptr;
    Vector2 p = ScreenToCanvas(screenPx);
    for (auto& c : children()) RaycastInto(c.get(), p, best);
    return best;
}
