#pragma once
#include "platform/ui/Image.h"
#include <functional>

// A horizontal bar between minValue and maxValue: a background and a fill that covers the share
// of the value. The value is kept inside the bounds, also when the bounds move. An interactable
// slider (a raycast target) follows a finger pressed or dragged on it.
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
    // Draws the fill as the part of a full-length sprite up to the value, so a rounded track's
    // fill keeps the track's rounded ends instead of a square bar inside them.
    void ClipFillTo(const std::string& trackSprite);
    // A knob that rides the end of the fill; made on the first call.
    Image* AddHandle(Vector2 size);
    Image* handleRect() const { return handle_; }

    bool interactable = true;
    // While a finger moves the value, and once when it lets go.
    std::function<void(float)> onValueChanged, onEndEdit;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool Handles(Event e) const override;

private:
    void Refresh();
    void Follow(const PointerEventData& e);
    Image* handle_ = nullptr;
    float min_ = 0.f, max_ = 1.f, value_ = 0.f;
    Image* fill_ = nullptr;
    bool clipped_ = false;
};
