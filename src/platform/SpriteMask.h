#pragma once
#include "platform/Component.h"
#include <string>

// Clips the masked particle effects of its object to the shape of a sprite.
class SpriteMask : public Component {
public:
    explicit SpriteMask(GameObject* owner, std::string s = {}) : Component(owner), sprite(std::move(s)) {}
    std::string sprite;
    bool enabled = false;
};
