#pragma once
#include "platform/ui/Image.h"

// A horizontal bar between minValue and maxValue: a background and a fill that covers the share
// of the value. The value is kept inside the bounds, also when the bounds move.
class Slider : public Image {
public:
    explicit Slider(std::string name = {});
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetValue(float v);
    // The share of the bar the value fills, 0 to 1.
    float normalizedValue() const;
    Image* fillRect() const { return fill_; }

private:
    void Refresh();
    float min_ = 0.f, max_ = 1.f, value_ = 0.f;
    Image* fill_ = nullptr;
};
