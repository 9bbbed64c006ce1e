#pragma once
#include "platform/Color.h"
#include "platform/ui/Widget.h"

class RenderTexture;

// Shows a render texture stretched over the widget's rectangle, tinted by `color`.
class RawImage : public Widget {
public:
    explicit RawImage(std::string name = {}) : Widget(std::move(name)) {}
    RenderTexture* texture = nullptr;
    Color color{1, 1, 1, 1};
};
