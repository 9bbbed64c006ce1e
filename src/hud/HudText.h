#pragma once
#include "platform/Color.h"
#include <string>

class Text;
class Widget;

// The interface's texts are drawn with a dark outline so they read on the light and the dark
// floor alike.
namespace HudText {
// A text that fills its parent, `inset` canvas units in from the left and right sides.
Text* Filling(Widget& parent, const std::string& name, int fontSize, Color color, float inset = 0.f,
              float outlineWidth = 2.f);
}
