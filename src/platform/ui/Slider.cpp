/*
 * Turns a value between two bounds into the extent of a fill and an optional knob, and a pointer
 * position back into a value. Changes of value or bounds go through SetValue, which clamps and
 * then calls Refresh to place the children; onValueChanged is called only from Follow, so setting
 * a value from code stays silent.
 */
#include "platform/ui/Slider.h"
#include "platform/ui/Canvas.h"
#include <algorithm>

Slider::Slider(std::string name) : Image(std::move(name)) {
    raycastTarget = false;
    fill_ = AddChild<Image>("Fill");
    fill_->anchorMin = {0.f, 0.f};
    fill_->anchorMax = {0.f, 1.f};
    fill_->pivot = {0.f, 0.5f};
    fill_->sizeDelta = {0.f, 0.f};
    fill_->raycastTarget = false;
    Refresh();
}

void Slider::SetMinValue(float v) {
    min_ = v;
    SetValue(value_);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    SetValue(value_);
}

void Slider::SetValue(float v) {
    // The bounds are sorted because std::clamp needs low <= high, and they can cross while set one
    // at a time: from 0..1, minimum 5 then maximum 10 moves value 0 to 1, then to 5.
    value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    Refresh();
}

float Slider::normalizedValue() const { return max_ == min_ ? 0.f : std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f); }

void Slider::ClipFillTo(const std::string& trackSprite) {
    sprite = trackSprite;
    fill_->sprite = trackSprite;
    fill_->fillMethod = FillMethod::Horizontal;
    clipped_ = true;
    Refresh();
}

void Slider::Refresh() {
    const float x = normalizedValue();
    // At 0.3 a plain fill is a whole image 30% as wide as the bar; a clipped one spans the bar and
    // shows 30% of its sprite.
    fill_->anchorMax = {clipped_ ? 1.f : x, 1.f};
    fill_->fillAmount = clipped_ ? x : 1.f;
    if (handle_) handle_->anchorMin = handle_->anchorMax = {x, 0.5f};
}

Image* Slider::AddHandle(Vector2 size) {
    if (!handle_) {
        handle_ = AddChild<Image>("Handle");
        handle_->raycastTarget = false;
    }
    handle_->sizeDelta = size;
    Refresh();
    return handle_;
}

bool Slider::Handles(Event e) const {
    return e == Event::Down || e == Event::Up || e == Event::Drag || e == Event::BeginDrag || e == Event::EndDrag ||
           Widget::Handles(e);
}

void Slider::Follow(const PointerEventData& e) {
    const Canvas* c = canvas();
    if (!interactable || !c || !activeInHierarchy()) return;
    const Rect r = canvasRect();
    if (r.w <= 0.f) return;
    const float x = std::clamp((c->ScreenToCanvas(e.position).x - r.x) / r.w, 0.f, 1.f);
    const float before = value_;
    SetValue(min_ + (max_ - min_) * x);
    if (value_ != before && onValueChanged) onValueChanged(value_);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Follow(e);
    Widget::OnPointerDown(e);
}

void Slider::OnDrag(PointerEventData& e) {
    Follow(e);
    Widget::OnDrag(e);
}

void Slider::OnPointerUp(PointerEventData& e) {
    if (interactable && activeInHierarchy() && onEndEdit) onEndEdit(value_);
    Widget::OnPointerUp(e);
}
