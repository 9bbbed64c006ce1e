/*
 * Moves a focus among the buttons a press could reach, and clicks the focused one. Candidates are
 * gathered afresh from the canvas tree, and focused_ is looked up among them before it is
 * followed, so a button that has gone since is dropped and not dereferenced. A successful Step or
 * Press ends in Refresh, which checks the focus again and places the ring.
 */
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include <algorithm>

namespace {
constexpr float kMargin = 10.f;    // canvas units between a button and its ring

void Collect(Widget& w, std::vector<Button*>& out) {
    // A hidden widget hides its whole subtree, so nothing under it is collected.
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
        // The hit may be a child lying on the button, so what counts is which widget takes the
        // click.
        Widget* hit = events_.Raycast(centre);
        if (hit && hit->HandlerFor(Widget::Event::Click) == b) out.push_back(b);
    }
    return out;
}

bool ButtonFocus::IsCandidate(const Button* b) const {
    if (!b) return false;
    const std::vector<Button*> now = Candidates();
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
    // A lost focus starts at an end. Otherwise n is added because the remainder keeps its sign: of
    // 3, one back from 0 gives -1, then 2.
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
    // The click may have hidden or disabled the button.
    Refresh();
    return true;
}

void ButtonFocus::BuildRing() {
    Canvas& canvas = events_.canvas();
    ring_ = canvas.AddChild<Widget>("focusRing");
    // Anchored at the canvas's lower-left corner, so a canvasRect can be used as the position
    // directly.
    ring_->anchorMin = ring_->anchorMax = ring_->pivot = {0.f, 0.f};
    ringImage_ = ring_->AddChild<Image>("Ring");
    ringImage_->anchorMin = {0.f, 0.f};
    ringImage_->anchorMax = {1.f, 1.f};
    ringImage_->sizeDelta = {0.f, 0.f};
    // Image turns this on. Left on, the ring would be hit in Candidates in place of the button it
    // surrounds.
    ringImage_->raycastTarget = false;
    ring_->SetActive(false);
}

const char* ButtonFocus::RingSprite(const Button& b) {
    // The ring follows the button's outline: a circle round a round button, rounded corners
    // round a tile or a wide button.
    const Widget::Rect r = b.canvasRect();
    const float aspect = r.h > 0.f ? r.w / r.h : 1.f;
    const bool round = b.circle || b.sprite.find("round") != std::string::npos;
    if (round && aspect > 0.8f && aspect < 1.25f) return "menu/focus_circle.svg";
    return aspect < 1.6f ? "menu/focus_tile.svg" : "menu/focus_pill.svg";
}

void ButtonFocus::Refresh() {
    if (focused_ && !IsCandidate(focused_)) focused_ = nullptr;
    if (!focused_) {
        if (ring_) ring_->SetActive(false);
        return;
    }
    if (!ring_) BuildRing();
    const Widget::Rect r = focused_->canvasRect();
    ring_->anchoredPosition = {r.x - kMargin, r.y - kMargin};
    // The margin counts on both sides: a button 200 wide gets a ring 220 wide.
    ring_->sizeDelta = {r.w + 2.f * kMargin, r.h + 2.f * kMargin};
    ringImage_->sprite = RingSprite(*focused_);
    ring_->SetActive(true);
    ring_->SetAsLastSibling();  // over every panel that came after it
}
