#pragma once
#include <vector>

class SpriteRenderer;
class TextMesh;
class TrailRenderer;
class ParticleSystem;
class Camera;

// What a scene has to draw; the drawable components add themselves on construction.
struct RenderRegistry {
    std::vector<SpriteRenderer*> sprites;
    std::vector<TextMesh*> texts;
    std::vector<TrailRenderer*> trails;
    std::vector<ParticleSystem*> particles;
    std::vector<Camera*> cameras;
};
