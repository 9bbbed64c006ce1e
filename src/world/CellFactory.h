#pragma once

class PlayerController;
class Scene;
class Transform;
struct SceneConfig;

// Builds the template cell: body, face, crown, thorn, teeth, label, trail, bomb, death burst and
// skin effects, with its physics body and its two colliders.
class CellFactory {
public:
    static PlayerController* Build(Scene& scene, const SceneConfig& cfg, Transform* parent);
};
