/*
 * Keeps a tree of named widgets and answers questions about it: whether a widget is shown, where
 * it lies on the canvas, which of two is drawn on top and which one takes an event. Sizes come
 * from the parent's size and positions from the parent's pivot and scale, computed again up to the
 * root on each call, so a change to an ancestor shows at the next one.
 */
#include "platform/ui/Widget.h"
#include "platform/ui/Canvas.h"
#include <algorithm>

Widget::Widget(std::string n) : name(std::move(n)) {}
Widget::~Widget() = default;

bool Widget::activeInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->active_) return false;
    return true;
}

// Searches depth first, so a match deep under the first child wins over a direct second child; the
// widget itself is not tested.
Widget* Widget::Find(const std::string& childName) {
    for (auto& c : children_) {
        if (c->name == childName) return c.get();
        if (Widget* w = c->Find(childName)) return w;
    }
    return nullptr;
}

void Widget::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    if (it == sib.end()) return;
    // Taken out before the erase, which would otherwise destroy the widget.
    auto keep = std::move(*it);
    sib.erase(it);
    sib.push_back(std::move(keep));
}

// Later siblings draw over earlier ones and children over their parents, so the order is settled
// where the two chains part, by which branch comes later in that ancestor's children.
bool Widget::DrawnAbove(const Widget& other) const {
    // The two chains from the root; they part under one common ancestor.
    std::vector<const Widget*> mine, theirs;
    for (const Widget* w = this; w; w = w->parent_) mine.push_back(w);
    for (const Widget* w = &other; w; w = w->parent_) theirs.push_back(w);
    auto a = mine.rbegin(), b = theirs.rbegin();
    if (*a != *b) return false;  // different trees: neither is over the other
    while (std::next(a) != mine.rend() && std::next(b) != theirs.rend() && *std::next(a) == *std::next(b)) ++a, ++b;
    if (std::next(a) == mine.rend()) return false;   // this is other or one of its ancestors
    if (std::next(b) == theirs.rend()) return true;  // other is one of this one's ancestors
    const Widget* parent = *a;
    const Widget* mineBranch = *std::next(a);
    const Widget* theirBranch = *std::next(b);
    for (const auto& c : parent->children_) {
        if (c.get() == theirBranch) return true;  // theirs comes first, so mine is drawn later
        if (c.get() == mineBranch) return false;
    }
    return false;
}

Widget::Rect Widget::canvasRect() const {
    if (!parent_) return {0.f, 0.f, sizeDelta.x, sizeDelta.y};
    Vector2 size = rectSize();
    Vector2 k = lossyScale();
    Vector2 pv = canvasPivot();
    return {pv.x - pivot.x * size.x * k.x, pv.y - pivot.y * size.y * k.y, size.x * k.x, size.y * k.y};
}

Vector2 Widget::rectSize() const {
    if (!parent_) return sizeDelta;
    Vector2 ps = parent_->rectSize();
    // Anchors 0 to 1 in a parent 300 wide with sizeDelta.x -20 give 280; equal anchors leave
    // sizeDelta as the size.
    return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

Vector2 Widget::lossyScale() const {
    Vector2 k = localScale;
    for (const Widget* w = parent_; w; w = w->parent_) k = {k.x * w->localScale.x, k.y * w->localScale.y};
    return k;
}

Vector2 Widget::canvasPivot() const {
    if (!parent_) return {sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
    // The anchor reference point, in the parent's own (unscaled) rectangle measured from its pivot,
    // then carried to the canvas by the parent's scale.
    Vector2 ps = parent_->rectSize();
    // In a parent 200 wide with pivot 0.5, anchors at 1 and anchoredPosition.x -10 give 200 * (1 -
    // 0.5) - 10 = 90, which a parent scale of 2 turns into 180 canvas units right of the parent's
    // pivot.
    float ax = ps.x * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x - parent_->pivot.x) + anchoredPosition.x;
    float ay = ps.y * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y - parent_->pivot.y) + anchoredPosition.y;
    Vector2 pp = parent_->canvasPivot();
    Vector2 k = parent_->lossyScale();
    return {pp.x + ax * k.x, pp.y + ay * k.y};
}

void Widget::SetCanvasPivot(Vector2 canvasPoint) {
    Vector2 d = canvasPoint - canvasPivot();
    Vector2 k = parent_ ? parent_->lossyScale() : Vector2{1.f, 1.f};
    // anchoredPosition is in the parent's unscaled units, so the canvas distance is divided by its
    // scale; an axis scaled to zero stays put.
    anchoredPosition += Vector2{k.x != 0.f ? d.x / k.x : 0.f, k.y != 0.f ? d.y / k.y : 0.f};
}

Canvas* Widget::canvas() const {
    const Widget* w = this;
    while (w->parent_) w = w->parent_;
    // Null when the topmost widget is not a Canvas, so callers must check.
    return dynamic_cast<Canvas*>(const_cast<Widget*>(w));
}

bool Widget::Handles(Event e) const {
    switch (e) {
        case Event::Down: return static_cast<bool>(onPointerDown);
        case Event::Up: return static_cast<bool>(onPointerUp);
        case Event::Click: return static_cast<bool>(onPointerClick);
        case Event::Enter: return static_cast<bool>(onPointerEnter);
        case Event::Exit: return static_cast<bool>(onPointerExit);
        case Event::BeginDrag: return static_cast<bool>(onBeginDrag);
        case Event::Drag: return static_cast<bool>(onDrag);
        case Event::EndDrag: return static_cast<bool>(onEndDrag);
    }
    return false;
}

// Climbs from this widget, so an event on a child that does not handle it reaches the nearest
// ancestor that does.
Widget* Widget::HandlerFor(Event e) {
    for (Widget* w = this; w; w = w->parent_)
        if (w->Handles(e)) return w;
    return nullptr;
}
