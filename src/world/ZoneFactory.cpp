#include "world/ZoneFactory.h"
#include "world/SceneConfig.h"
#include "match/SafeZone.h"
#include "platform/BoxCollider2D.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace {
// A unit square that the zone stretches over a part of the arena each frame it moves.
Transform* Strip(Scene& s, Transform* parent, const char* name, const char* tag, int layer, Color color, int order,
                 bool collides) {
    GameObject* go = s.CreateObject(name, parent);
    go->tag = tag;
    go->layer = layer;
    go->transform.localScale = {0.f, 0.f, 1.f};
    auto* sr = go->AddComponent<SpriteRenderer>("wall", Vector2{1.f, 1.f});
    sr->color = color;
    sr->sortingOrder = order;
    if (collides) go->AddComponent<BoxCollider2D>(Vector2{1.f, 1.f}, true)->followTransform = true;
    return &go->transform;
}
}

void ZoneFactory::Build(Scene& s, const SceneConfig& cfg, Transform* parent, SafeZone& zone) {
    const auto& br = cfg.battleRoyale;
    const float x0 = static_cast<float>(cfg.areaRangeX[0]), x1 = static_cast<float>(cfg.areaRangeX[1]);
    const float y0 = static_cast<float>(cfg.areaRangeY[0]), y1 = static_cast<float>(cfg.areaRangeY[1]);
    // The pivots' frame spans the arena: an offset of 0.35 is 35 % of its width from the centre,
    // and a unit box at the start scale (6 x 0.18) covers a little more than the whole arena.
    GameObject* frame = s.CreateObject("SafeAreaFrame", parent);
    frame->transform.localPosition = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.f};
    frame->transform.localScale = {x1 - x0, y1 - y0, 1.f};

    GameObject* pivot = s.CreateObject("SafeAreaPivot", &frame->transform);
    pivot->tag = "SafeArea";
    pivot->transform.localScale = {zone.safeAreaStartSize, zone.safeAreaStartSize, 1.f};
    GameObject* box = s.CreateObject("SafeArea", &pivot->transform);
    box->transform.localScale = {6.f, 6.f, 1.f};
    // The zone box only gives the bounds; it is on a layer that meets nothing.
    box->layer = cfg.Layer("Default");
    zone.safeAreaGameObject = box->AddComponent<BoxCollider2D>(Vector2{1.f, 1.f}, true);
    zone.safeAreaGameObject->followTransform = true;

    GameObject* nextPivot = s.CreateObject("NextSafeAreaPivot", &frame->transform);
    nextPivot->transform.localScale = {zone.safeAreaStartSize, zone.safeAreaStartSize, 1.f};
    GameObject* marker = s.CreateObject("NextSafeArea", &nextPivot->transform);
    marker->tag = "NextSafeArea";
    marker->layer = cfg.Layer("SafeArea");
    marker->transform.localScale = {6.f, 6.f, 1.f};
    zone.nextSafeAreaGameObject = marker->AddComponent<BoxCollider2D>(Vector2{1.f, 1.f}, true);
    zone.nextSafeAreaGameObject->followTransform = true;

    zone.safeAreaPivotTransform = &pivot->transform;
    zone.nextSafeAreaPivotTransform = &nextPivot->transform;
    zone.safeAreaStages = br.safeAreaStages;
    zone.safeAreaMoveSpeed = br.safeAreaMoveSpeed;
    zone.nextSafeAreaEdgeWidth = br.nextSafeAreaEdgeWidth;
    // The unsafe ground reaches past the walls, so no cell finds a gap at the arena's edge.
    const float m = cfg.wallThickness;
    zone.outerBounds = {x0 - m, x1 + m, y0 - m, y1 + m};
    const int unsafe = cfg.Layer("UnSafeArea");
    const char* names[] = {"UnSafeAreaLeft", "UnSafeAreaRight", "UnSafeAreaBottom", "UnSafeAreaTop"};
    for (int i = 0; i < 4; ++i)
        zone.unSafeAreas[i] = Strip(s, parent, names[i], "UnSafeArea", unsafe, br.unSafeAreaColor, -4, true);
    const char* edges[] = {"NextSafeAreaLeft", "NextSafeAreaRight", "NextSafeAreaBottom", "NextSafeAreaTop"};
    for (int i = 0; i < 4; ++i)
        zone.nextSafeAreaEdges[i] = Strip(s, parent, edges[i], "Untagged", cfg.Layer("Default"), br.nextSafeAreaColor, -3, false);
    zone.Refresh();
}
