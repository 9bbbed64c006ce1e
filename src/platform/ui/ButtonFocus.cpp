/*
 * Moves a focus among the buttons a press could reach and draws a ring of four bars round the
 * focused one. Step() and Press() both work from a fresh Candidates() list and, when they have a
 * button, finish with Refresh(), which drops a focus that has gone stale and places the ring.
 */
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include <algorithm>

namespace {
constexpr float kMargin = 10.f;    // canvas units between a button and its ring
constexpr float kThickness = 6.f;  // the ring's line
const Color kRingColor{1.f, 0.76f, 0.05f, 1.f};  // amber: seen on the light and the dark floor

void Collect(Widget& w, std::vector<Button*>& out) {
    if (!w.activeSelf()) return;
    if (auto* b = dynamic_cast<Button*>(&w)) out.push_back(b);
    for (auto& c : w.children()) Collect(*c, out);
}
}  // namespace

std::vector<Button*> ButtonFocus::Candidates() const {
    Canvas& canvas = events_.canvas();
    std::vector<Button*> all, out;
    Collect(canvas, all);
    for (Button* b : all) {
        if (!b->interactable || !b->onClick) continue;
        const Widget::Rect r = b->canvasRect();
        if (r.w <= 0.f || r.h <= 0.f) continue;
        // Reached by a press at its centre: nothing lies over it, it is inside the window.
        const Vector2 centre = canvas.CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
        if (centre.x < 0.f || centre.y < 0.f || centre.x >= canvas.screenWidth() || centre.y >= canvas.screenHeight())
            continue;
        // The click handler is compared, not the hit itself, so a raycast that lands on a label
        // over the button can still count.
        Widget* hit = events_.Raycast(centre);
        if (hit && hit->HandlerFor(Widget::Event::Click) == b) out.push_back(b);
    }
    return out;
}

bool ButtonFocus::IsCandidate(const Button* b) const {
    if (!b) return false;
    const std::vector<Button*> now = Candidates();
    // Only the address is compared: focused_ may point at a button that has left the tree, so it
    // is not dereferenced before it is found here.
    return std::find(now.begin(), now.end(), b) != now.end();
}

bool ButtonFocus::Step(int direction) {
    const std::vector<Button*> now = Candidates();
    if (now.empty()) {
        focused_ = nullptr;
        return false;
    }
    const auto at = std::find(now.begin(), now.end(), focused_);
    const int n = static_cast<int>(now.size());
    int i;
    // With no focus, or one not in the list, a step starts at an end. Adding n before the second %
    // keeps a step back in range: with n = 3 at index 0, -1 % 3 is -1, and (-1 + 3) % 3 gives 2.
    if (at == now.end()) i = direction < 0 ? n - 1 : 0;
    else i = ((static_cast<int>(at - now.begin()) + (direction < 0 ? -1 : 1)) % n + n) % n;
    focused_ = now[static_cast<size_t>(i)];
    Refresh();
    return true;
}

bool ButtonFocus::Press() {
    if (!IsCandidate(focused_)) {
        focused_ = nullptr;
        return false;
    }
    focused_->Click();
    // onClick may have hidden or disabled buttons, so the focus is checked again.
    Refresh();
    return true;
}

void ButtonFocus::BuildRing() {
    Canvas& canvas = events_.canvas();
    ring_ = canvas.AddChild<Widget>("focusRing");
    ring_->anchorMin = ring_->anchorMax = ring_->pivot = {0.f, 0.f};
    struct Bar { const char* name; Vector2 aMin, aMax, pivot, size; } bars[] = {
        {"Top", {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, kThickness}},
        {"Bottom", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, kThickness}},
        {"Left", {0.f, 0.f}, {0.f, 1.f}, {0.f, 0.5f}, {kThickness, 0.f}},
        {"Right", {1.f, 0.f}, {1.f, 1.f}, {1.f, 0.5f}, {kThickness, 0.f}},
    };
    for (const Bar& b : bars) {
        auto* img = ring_->AddChild<Image>(b.name);
        img->anchorMin = b.aMin;
        img->anchorMax = b.aMax;
        img->pivot = b.pivot;
        img->sizeDelta = b.size;
        img->color = kRingColor;
        img->raycastTarget = false;
    }
    ring_->SetActive(false);
}

void ButtonFocus::Refresh() {
    if (focused_ && !IsCandidate(focused_)) focused_ = nullptr;
    if (!focused_) {
        if (ring_) ring_->SetActive(false);
        return;
    }
    if (!ring_) BuildRing();
    const Widget::Rect r = focused_->canvasRect();
    // A button at x 100, 200 wide, gets a ring from 90 to 310.
    ring_->anchoredPosition = {r.x - kMargin, r.y - kMargin};
    ring_->sizeDelta = {r.w + 2.f * kMargin, r.h + 2.f * kMargin};
    ring_->SetActive(true);
    ring_->SetAsLastSibling();  // over every panel that came after it
}
