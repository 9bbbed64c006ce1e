#pragma once
#include "match/SafeArea.h"
#include "platform/Color.h"
#include <array>
#include <cstdint>
#include <vector>

class BoxCollider2D;
class Transform;

// The battle royale zone: its schedule of stages, the two pivots that scale the zone and the
// next-zone marker, and the unsafe region around the zone. The unsafe region is four trigger
// boxes that tile the ground between the zone box and the outer bounds; they are placed again
// whenever the zone moves, so the cells' centre probes find them through physics.
class SafeZone {
public:
    // --- Scene values and objects (set by the scene builder) ---
    std::vector<SafeArea> safeAreaStages;
    float safeAreaMoveSpeed = 0.f;     // pivot scale units per second
    float safeAreaStartSize = 0.18f;
    Transform* safeAreaPivotTransform = nullptr;
    Transform* nextSafeAreaPivotTransform = nullptr;
    BoxCollider2D* safeAreaGameObject = nullptr;      // the zone's box, a child of the zone pivot
    BoxCollider2D* nextSafeAreaGameObject = nullptr;  // the next zone's marker, a child of its pivot
    std::array<Transform*, 4> unSafeAreas{};          // left, right, bottom, top
    std::array<Transform*, 4> nextSafeAreaEdges{};    // the marker's outline: left, right, bottom, top
    float nextSafeAreaEdgeWidth = 1.f;                // world units
    // The unsafe region reaches this far (world bounds: x0, x1, y0, y1).
    std::array<float, 4> outerBounds{};

    // --- State ---
    int32_t currentSafeAreaStage = -1;
    float currentSafeAreaTimer = 0.f;
    bool isMovingSafeArea = false;
    bool isLastSafeAreaStage = false;
    std::array<int32_t, 2> battleRoyaleAreaRangeX{0, 0}, battleRoyaleAreaRangeY{0, 0};

    // The set-up of a new battle royale: both pivots at the start size around an offset drawn
    // from the shared random stream, and the first stage begun. Returns the offset.
    Vector2 SetUp();
    // One rendered frame of the zone: the wait runs only while a battle royale match is on, but
    // a shrink that has begun finishes even in the menu.
    void Step(float dt, bool started, bool inGame);

    // The zone box's axis-aligned bounds in world space: x0, x1, y0, y1.
    std::array<float, 4> ZoneBounds() const;
    std::array<float, 4> NextZoneBounds() const;
    // Places the unsafe boxes and the marker's outline after the pivots moved.
    void Refresh();

private:
    void NextSafeArea();
    void MoveSafeArea(float dt);
    void CheckSafeArea(float dt);
    void SetBattleRoyaleAreaRange();
};
