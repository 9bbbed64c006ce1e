/*
 * Walks the active children with a running offset y, pins each one to the panel's top centre, and
 * then sizes the panel to fit.
 */
#include "platform/ui/VerticalLayout.h"

void VerticalLayout::Layout() {
    float y = paddingTop;
    bool first = true;
    for (auto& c : children_) {
        if (!c->activeSelf()) continue;
        if (!first) y += spacing;
        first = false;
        c->anchorMin = c->anchorMax = {0.5f, 1.f};
        c->pivot = {0.5f, 1.f};
        // Canvas y points up, so moving down is negative; x keeps the caller's value. With
        // paddings of 10, spacing 5 and two children 50 tall, the offsets are -10 and -65 and the
        // height is 125.
        c->anchoredPosition = {c->anchoredPosition.x, -y};
        y += c->rectSize().y;
    }
    sizeDelta.y = y + paddingBottom;
}
