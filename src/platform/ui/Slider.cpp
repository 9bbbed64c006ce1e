/*
 * Keeps a value within two bounds and shows it by moving the right anchor of a child image,
 * updated whenever the value or a bound changes.
 */
#include "platform/ui/Slider.h"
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
    // std::clamp needs the lower bound first, so reversed bounds are put in order.
    value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    Refresh();
}

// Equal bounds give 0 instead of dividing by zero; 4 between 2 and 10 gives 0.25.
float Slider::normalizedValue() const { return max_ == min_ ? 0.f : std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f); }

void Slider::Refresh() { fill_->anchorMax = {normalizedValue(), 1.f}; }
