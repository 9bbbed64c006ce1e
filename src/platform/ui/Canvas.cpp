#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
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
    FitPanels();
}

float Canvas::scale() const {
    const bool portrait = screenH_ > screenW_;
    float s = portrait ? screenW_ / referenceSize.x : screenH_ / referenceSize.y;
    if (minTextPixels > 0.f && smallestFontSize > 0.f) s = std::max(s, minTextPixels / smallestFontSize);
    return s > 0.f ? s : 1.f;
}

namespace {
// The smallest text under w, in w's own units, at the size it is drawn when it fits its box (a
// label that would shrink further stops at the legible size and wraps instead); 0 without text.
float SmallestText(const Widget& w) {
    float least = 0.f;
    for (const auto& c : w.children()) {
        if (!c->activeSelf()) continue;
        float here = 0.f;
        if (const auto* t = dynamic_cast<const Text*>(c.get())) here = static_cast<float>(t->fontSize);
        const float below = SmallestText(*c) * c->localScale.y;
        for (float v : {here, below})
            if (v > 0.f && (least == 0.f || v < least)) least = v;
    }
    return least;
}

// The box around w and every button in it (a close button may stand on the panel's corner),
// in canvas units.
void Bounds(const Widget& w, Widget::Rect& box) {
    for (const auto& c : w.children()) {
        if (!c->activeSelf()) continue;
        if (c->fitsAnyWindow) continue;
        if (c->raycastTarget) {
            const Widget::Rect r = c->canvasRect();
            const float x2 = std::max(box.x + box.w, r.x + r.w), y2 = std::max(box.y + box.h, r.y + r.h);
            box.x = std::min(box.x, r.x);
            box.y = std::min(box.y, r.y);
            box.w = x2 - box.x;
            box.h = y2 - box.y;
        }
        Bounds(*c, box);
    }
}

void FitInto(Widget& w, float scale, float minTextPixels) {
    for (auto& c : w.children()) {
        if (c->fitToParent) {
            const Vector2 room = w.rectSize();
            const float was = c->localScale.y != 0.f ? c->localScale.y : 1.f;
            Widget::Rect box = c->canvasRect();
            Bounds(*c, box);
            // The panel's own size, at scale 1, with what stands out of it.
            const Vector2 size{box.w / was, box.h / was};
            float k = 1.f;
            if (size.x > 0.f) k = std::min(k, (room.x - 2.f * c->fitMargin) / size.x);
            if (size.y > 0.f) k = std::min(k, (room.y - 2.f * c->fitMargin) / size.y);
            // Never so small that a label drops under the legible size.
            const float text = SmallestText(*c);
            if (text > 0.f && minTextPixels > 0.f) k = std::max(k, std::min(1.f, minTextPixels / (text * scale)));
            k = std::clamp(k, 0.05f, 1.f);
            c->localScale = {k, k};
        }
        FitInto(*c, scale, minTextPixels);
    }
}
}  // namespace

void Canvas::FitPanels() { FitInto(*this, scale(), minTextPixels); }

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
