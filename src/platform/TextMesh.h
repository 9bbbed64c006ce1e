#pragma once
#include "platform/Color.h"
#include "platform/Component.h"
#include <string>

// Text drawn in the world (nickname labels), centred on its object and scaled with it.
// fontSize is the glyph height in world units at scale 1.
class TextMesh : public Component {
public:
    explicit TextMesh(GameObject* owner);
    ~TextMesh() override;
    std::string text;   // UTF-8
    std::string font;   // font file path; "" = the default font
    float fontSize = 100.f;
    Color color{1, 1, 1, 1};
    Color outlineColor{0, 0, 0, 0.6f};
    float outlineWidth = 0.08f;  // fraction of the glyph height
    // The most of the screen's height one line may take when drawn (0: no limit): the text keeps
    // following its object in the world, but never grows past a readable size on screen.
    float maxScreenHeight = 0.f;
    int sortingOrder = 100;
    bool enabled = true;
};
