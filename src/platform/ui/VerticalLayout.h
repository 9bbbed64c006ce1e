#pragma once
#include "platform/ui/Image.h"

// A panel background that stacks its shown children from the top, centred, with a gap between
// them, and takes the height they need plus its inner margins.
class VerticalLayout : public Image {
public:
    explicit VerticalLayout(std::string name = {}) : Image(std::move(name)) {}
    float paddingTop = 0.f, paddingBottom = 0.f, spacing = 0.f;
    // Places the children and sets the height; call after changing them or the margins.
    void Layout();
};
