/*
 * Creates a stretched, outlined text child; sizeDelta counts both sides together, so an inset of
 * 12 becomes a width change of -24.
 */
#include "hud/HudText.h"
#include "platform/ui/Text.h"

Text* HudText::Filling(Widget& parent, const std::string& name, int fontSize, Color color, float inset,
                       float outlineWidth) {
    auto* t = parent.AddChild<Text>(name);
    t->anchorMin = {0.f, 0.f};
    t->anchorMax = {1.f, 1.f};
    t->sizeDelta = {-2.f * inset, 0.f};
    t->fontSize = fontSize;
    t->color = color;
    t->outlineColor = {0.f, 0.f, 0.f, 0.5f};
    t->outlineWidth = outlineWidth;
    return t;
}
