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
    // Whether anything will ever draw this scene. A headless run that takes no picture and runs no
    // script shows nothing, so updates that only change how things look (a body's pulse, a face's
    // slide and blink) are skipped there; nothing the rules read is among them.
    bool looksShown = true;
};
