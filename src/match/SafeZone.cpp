/*
 * Runs a shrinking play zone as a cycle of waits and shrinks. SetUp places both pivots and begins
 * stage 0; from then on Step either counts the stage's timer down or scales the zone pivot toward
 * the stage's size, and on arrival NextSafeArea begins the next wait. The boxes follow their
 * pivots as children. Refresh lays out the surrounding pieces from the boxes' measured bounds, so
 * it has to run after the pivots change.
 */
#include "match/SafeZone.h"
#include "game/MatchEvents.h"
#include "game/MatchListener.h"
#include "platform/BoxCollider2D.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/Random.h"
#include <algorithm>
#include <cmath>

namespace {
// Moves a box child back to the pivot's parent at its origin, sets the pivot, and attaches the
// box to the pivot again where it is in the world, at six times the pivot's scale.
void PlaceUnderPivot(Transform* box, Transform* pivot, float startSize, Vector2 offset) {
    if (!box || !pivot) return;
    Transform* frame = pivot->parent();
    box->SetParent(frame, true);
    box->localPosition = {0.f, 0.f, 0.f};
    pivot->localScale = {startSize, startSize, 1.f};
    pivot->localPosition = {offset.x, offset.y, 0.f};
    // The box stays centred on the parent's origin while the pivot sits at the offset, so later
    // scaling draws the box toward the pivot. With scale 0.18 and offset x 0.3 the box starts at x
    // 0; at scale 0.09 its centre has moved to 0.15.
    box->SetParent(pivot, true);
    // Has to follow SetParent, which rewrites the local scale to keep the world size.
    box->localScale = {6.f, 6.f, 1.f};
}

std::array<float, 4> BoundsOf(const BoxCollider2D* box) {
    if (!box) return {0.f, 0.f, 0.f, 0.f};
    const Transform& t = box->gameObject->transform;
    Vector3 c = t.position();
    Vector3 s = t.lossyScale();
    // Half extents; the absolute value keeps the low ends below the high ones under a mirrored
    // scale.
    float hx = std::fabs(box->size().x * s.x) * 0.5f, hy = std::fabs(box->size().y * s.y) * 0.5f;
    return {c.x - hx, c.x + hx, c.y - hy, c.y + hy};
}

// A unit box stretched over [x0, x1] x [y0, y1].
void Cover(Transform* t, float x0, float x1, float y0, float y1) {
    if (!t) return;
    // The position is set in world space but the scale is local, so a piece fits its rectangle
    // only under parents of scale 1.
    t->SetPosition({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.f});
    t->localScale = {std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f), 1.f};
}

Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float dist = d.magnitude();
    // Returning the target itself, not a computed point near it, lets MoveSafeArea detect arrival
    // by comparing sizes. The zero test keeps the division below valid.
    if (dist <= maxDelta || dist == 0.f) return target;
    return current + d / dist * maxDelta;
}
}

Vector2 SafeZone::SetUp() {
    isLastSafeAreaStage = false;
    const float ox = Random::Range(-0.35f, 0.35f);
    const Vector2 o{ox, Random::Range(-0.35f, 0.35f)};
    PlaceUnderPivot(safeAreaGameObject ? &safeAreaGameObject->gameObject->transform : nullptr, safeAreaPivotTransform,
                    safeAreaStartSize, o);
    PlaceUnderPivot(nextSafeAreaGameObject ? &nextSafeAreaGameObject->gameObject->transform : nullptr,
                    nextSafeAreaPivotTransform, safeAreaStartSize, o);
    battleRoyaleAreaRangeX = {0, 0};
    battleRoyaleAreaRangeY = {0, 0};
    currentSafeAreaStage = -1;
    // Raises the index from -1 to 0, and replaces the zero ranges with ones measured from the box
    // just placed.
    NextSafeArea();
    Refresh();
    return o;
}

void SafeZone::NextSafeArea() {
    SetBattleRoyaleAreaRange();
    currentSafeAreaStage += 1;
    if (currentSafeAreaStage < static_cast<int32_t>(safeAreaStages.size())) {
        const SafeArea& stage = safeAreaStages[currentSafeAreaStage];
        currentSafeAreaTimer = static_cast<float>(stage.time);
        isMovingSafeArea = false;
        // The marker jumps to the coming zone at once.
        if (nextSafeAreaPivotTransform) nextSafeAreaPivotTransform->localScale = {stage.size.x, stage.size.y, 1.f};
        MatchEvents::Get().OnZoneStageChanged(currentSafeAreaStage);
        MatchListener::Get().OnSafeAreaStageBegun(currentSafeAreaStage);
    } else {
        // With three stages, the fourth call raises the index to 3 and lands here. Both flags
        // together make Step do nothing until SetUp runs again.
        isLastSafeAreaStage = true;
        isMovingSafeArea = false;
    }
}

void SafeZone::Step(float dt, bool started, bool inGame) {
    if (started && !isLastSafeAreaStage && !isMovingSafeArea && inGame) {
        CheckSafeArea(dt);
    } else if (isMovingSafeArea) {
        MoveSafeArea(dt);
    }
}

void SafeZone::CheckSafeArea(float dt) {
    if (currentSafeAreaTimer > 0.f) {
        // The shrink starts on the frame after the timer runs out: with 1 second and dt 0.25, four
        // frames count down, the fifth sets the flag and the sixth first moves the zone.
        currentSafeAreaTimer -= dt;
    } else {
        if (!isMovingSafeArea) MatchListener::Get().OnSafeAreaShrinking(currentSafeAreaStage);
        isMovingSafeArea = true;
        currentSafeAreaTimer = 0.f;
    }
}

void SafeZone::MoveSafeArea(float dt) {
    SetBattleRoyaleAreaRange();
    if (!safeAreaPivotTransform || currentSafeAreaStage < 0 ||
        currentSafeAreaStage >= static_cast<int32_t>(safeAreaStages.size())) {
        isMovingSafeArea = false;
        return;
    }
    const Vector2 size = safeAreaStages[currentSafeAreaStage].size;
    Vector3& s = safeAreaPivotTransform->localScale;
    Vector2 now = MoveTowards({s.x, s.y}, size, safeAreaMoveSpeed * dt);
    s = {now.x, now.y, 0.f};
    // NextSafeArea comes before Refresh because it rescales the marker whose outline Refresh
    // draws. It also measures the range again, now at the reached size.
    if (now == size) NextSafeArea();
    Refresh();
}

void SafeZone::SetBattleRoyaleAreaRange() {
    auto b = ZoneBounds();
    // Pulls each side in by 10 units: bounds of -50 to 50 give a range of -40 to 40.
    battleRoyaleAreaRangeX = {Mathf::RoundToInt(b[0] + 10.f), Mathf::RoundToInt(b[1] - 10.f)};
    battleRoyaleAreaRangeY = {Mathf::RoundToInt(b[2] + 10.f), Mathf::RoundToInt(b[3] - 10.f)};
}

std::array<float, 4> SafeZone::ZoneBounds() const { return BoundsOf(safeAreaGameObject); }
std::array<float, 4> SafeZone::NextZoneBounds() const { return BoundsOf(nextSafeAreaGameObject); }

void SafeZone::Refresh() {
    const auto [ox0, ox1, oy0, oy1] = outerBounds;
    auto z = ZoneBounds();
    // Clamping gives a piece zero width where the zone reaches past the outer bounds. With outer x
    // -100 to 100 and zone x -30 to 50, the left piece spans -100 to -30 and the right one 50 to
    // 100.
    const float x0 = std::clamp(z[0], ox0, ox1), x1 = std::clamp(z[1], ox0, ox1);
    const float y0 = std::clamp(z[2], oy0, oy1), y1 = std::clamp(z[3], oy0, oy1);
    // Left and right pieces run the full height, so the corners belong to one piece only.
    Cover(unSafeAreas[0], ox0, x0, oy0, oy1);
    Cover(unSafeAreas[1], x1, ox1, oy0, oy1);
    Cover(unSafeAreas[2], x0, x1, oy0, y0);
    Cover(unSafeAreas[3], x0, x1, y1, oy1);
    auto n = NextZoneBounds();
    const float w = nextSafeAreaEdgeWidth, h = w * 0.5f;
    // The side strips reach half a width past the corners and the other two stop short by as much,
    // so they meet without overlapping.
    Cover(nextSafeAreaEdges[0], n[0] - h, n[0] + h, n[2] - h, n[3] + h);
    Cover(nextSafeAreaEdges[1], n[1] - h, n[1] + h, n[2] - h, n[3] + h);
    Cover(nextSafeAreaEdges[2], n[0] + h, n[1] - h, n[2] - h, n[2] + h);
    Cover(nextSafeAreaEdges[3], n[0] + h, n[1] - h, n[3] - h, n[3] + h);
}
