/*
 * Declares stateless builders that add objects to a scene under a given parent; the item builders
 * return the object they made, the wall builder returns nothing.
 */
#pragma once

class GameObject;
class Scene;
class Transform;
struct SceneConfig;

// Builds the arena item templates and the walls.
class ItemFactory {
public:
    static GameObject* Food(Scene& s, const SceneConfig& cfg, Transform* parent);
    static GameObject* MegaFood(Scene& s, const SceneConfig& cfg, Transform* parent);
    static GameObject* GhostBonus(Scene& s, const SceneConfig& cfg, Transform* parent);
    static GameObject* Portal(Scene& s, const SceneConfig& cfg, Transform* parent);
    static void Walls(Scene& s, const SceneConfig& cfg, Transform* parent);
};
