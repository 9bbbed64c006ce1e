#pragma once
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector2.h"
#include <string>

// Draws one sprite (an SVG asset by name) centred on its object, scaled by the object's world
// scale. `size` is the drawn size in world units at scale 1.
class SpriteRenderer : public Component {
public:
    explicit SpriteRenderer(GameObject* owner, std::string sprite = {}, Vector2 size = {1.f, 1.f});
    ~SpriteRenderer() override;

    std::string sprite;   // asset name under assets/svg without extension, "" draws nothing
    Color color{1, 1, 1, 1};
    Vector2 size{1.f, 1.f};
    int sortingOrder = 0;
    bool flipX = false, flipY = false;
    bool enabled = true;
    // "" = normal alpha blending, "additive" = added light (particles, glows).
    std::string material;
    // Set by the renderer or the camera test each frame: whether a camera draws it now.
    bool isVisible = false;
};
