/*
 * Builds the pickups of the arena and the walls around it. The four item builders differ only in
 * the names, size, drawing order and drawing place they pass to one shared helper, which makes a
 * tagged object with a sprite and a circle trigger. The walls take their own path, a loop over
 * four computed rectangles that become solid boxes.
 */
#include "world/ItemFactory.h"
#include "world/SceneConfig.h"
#include "platform/BoxCollider2D.h"
#include "platform/CircleCollider2D.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

static GameObject* Item(Scene& s, const SceneConfig& cfg, Transform* parent, const char* tag, const char* layer,
                        const char* sprite, float size, int order, bool drawingOnChild) {
    GameObject* go = s.CreateObject(tag, parent);
    go->tag = tag;
    go->layer = cfg.Layer(layer);
    GameObject* drawing = go;
    // The tag, layer and collider stay on the parent, so the drawing can be moved without moving
    // what the cells touch.
    if (drawingOnChild) drawing = s.CreateObject(std::string(tag) + "Drawing", &go->transform);
    auto* sr = drawing->AddComponent<SpriteRenderer>(sprite, Vector2{size, size});
    sr->sortingOrder = order;
    // The radius is half the sprite's width: a size of 2 gives a circle of radius 1.
    go->AddComponent<CircleCollider2D>(size * 0.5f, true);
    return go;
}

GameObject* ItemFactory::Food(Scene& s, const SceneConfig& cfg, Transform* parent) {
    return Item(s, cfg, parent, "Food", "Food", "food", cfg.farm.foodSize, 1, false);
}

GameObject* ItemFactory::MegaFood(Scene& s, const SceneConfig& cfg, Transform* parent) {
    return Item(s, cfg, parent, "MegaFood", "MegaFood", "mega_food", cfg.farm.megaFoodSize, 3, true);
}

GameObject* ItemFactory::GhostBonus(Scene& s, const SceneConfig& cfg, Transform* parent) {
    return Item(s, cfg, parent, "GhostBonus", "GhostBonus", "ghost_bonus", cfg.farm.ghostBonusSize, 3, false);
}

GameObject* ItemFactory::Portal(Scene& s, const SceneConfig& cfg, Transform* parent) {
    return Item(s, cfg, parent, "Portal", "Portal", "portal", cfg.farm.portalSize, 0, false);
}

void ItemFactory::Walls(Scene& s, const SceneConfig& cfg, Transform* parent) {
    const float x0 = static_cast<float>(cfg.areaRangeX[0]), x1 = static_cast<float>(cfg.areaRangeX[1]);
    const float y0 = static_cast<float>(cfg.areaRangeY[0]), y1 = static_cast<float>(cfg.areaRangeY[1]);
    const float t = cfg.wallThickness;
    // Top and bottom reach one thickness past each side and so fill the corners: x from -100 to
    // 100 with a thickness of 4 gives w = 208. Each centre lies half a thickness outside its
    // bound, which puts the inner face exactly on the bound.
    const float w = x1 - x0 + 2.f * t, h = y1 - y0;
    struct Side { Vector3 pos; Vector2 size; };
    const Side sides[] = {
        {{(x0 + x1) * 0.5f, y1 + t * 0.5f, 0.f}, {w, t}},
        {{(x0 + x1) * 0.5f, y0 - t * 0.5f, 0.f}, {w, t}},
        {{x0 - t * 0.5f, (y0 + y1) * 0.5f, 0.f}, {t, h}},
        {{x1 + t * 0.5f, (y0 + y1) * 0.5f, 0.f}, {t, h}},
    };
    for (const Side& side : sides) {
        GameObject* go = s.CreateObject("Wall", parent);
        go->tag = "Block";
        go->layer = cfg.Layer("Wall");
        go->transform.localPosition = side.pos;
        go->AddComponent<BoxCollider2D>(side.size, false);
        auto* sr = go->AddComponent<SpriteRenderer>("wall", side.size);
        sr->color = cfg.wallColor;
        // Below the items' orders, 0 to 3, so the walls are drawn behind them.
        sr->sortingOrder = -5;
    }
}
