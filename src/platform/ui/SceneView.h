#pragma once
#include "platform/Color.h"
#include "platform/ui/Widget.h"

class Camera;
class Scene;

// Shows a scene of its own through its camera over the widget's rectangle, drawn by the world
// painter at the rectangle's own pixel size every frame it is on screen (so it is as sharp as
// the window), tinted by `color`. Nothing is drawn without a scene and a camera.
class SceneView : public Widget {
public:
    explicit SceneView(std::string name = {}) : Widget(std::move(name)) {}
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    Color color{1, 1, 1, 1};
};
