/*
 * Collects what lies in a rectangle around one cell: first the roster's cells, then the farm's
 * food, with positions and angles quantized. Both loops skip what is inactive or out of view and
 * share the cap kMaxSnapshotEntities, so food gets only the space the cells leave. Ids come from
 * places in the two lists, not from the order of sending.
 */
#include "server/ViewSnapshot.h"
#include "arena/FarmManager.h"
#include "cells/PlayerController.h"
#include "match/CameraZoom.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "server/Room.h"
#include <cmath>

void ViewSnapshot::Build(const Room& room, uint32_t cellId, const View& view, uint32_t frame, Snapshot& out) {
    out.frame = frame;
    out.entities.clear();
    const PlayerController* own = room.Cell(cellId);
    // The frame number is already set and the old entities are cleared, so this early return still
    // leaves a usable, empty snapshot.
    if (!own || !own->gameObject->activeSelf()) return;
    const Vector3 centre = own->transform()->position();
    // The margin is added before the aspect multiplies it: with the defaults, 4 units above and
    // below become about 7.1 at each side.
    const float halfHeight = CameraZoom{}.TargetSize(static_cast<float>(own->currentMass)) + view.margin;
    const float halfWidth = halfHeight * view.aspect;
    const auto inView = [&](const Vector3& p) {
        return std::fabs(p.x - centre.x) <= halfWidth && std::fabs(p.y - centre.y) <= halfHeight;
    };
    const GameManager& gm = *room.world().gameManager;
    const auto& roster = gm.playerList;
    for (size_t i = 0; i < roster.size() && out.entities.size() < kMaxSnapshotEntities; ++i) {
        const PlayerController* cell = roster[i];
        if (cell == gm.playerInGame || !cell->gameObject->activeSelf()) continue;
        const Vector3 p = cell->transform()->position();
        if (!inView(p)) continue;
        EntityState e;
        e.id = static_cast<uint32_t>(i + 1);
        e.kind = EntityKind::Cell;
        e.x = QuantizeCoordinate(p.x);
        e.y = QuantizeCoordinate(p.y);
        e.angle = QuantizeAngle(cell->transform()->rotation().zAngle());
        // Clamped before the cast, because a negative mass would wrap to a huge unsigned number.
        e.mass = static_cast<uint32_t>(std::max(0, std::min<int32_t>(cell->currentMass, kMaxMass)));
        e.flags = (cell->currentCharacterType == CharacterType::Ghost ? kFlagGhost : 0) |
                  (cell->isHaveShield ? kFlagShield : 0) | (cell->boostTimer > 0.f && !cell->isCanBoost ? kFlagBoosting : 0);
        out.entities.push_back(e);
    }
    // Counts the whole roster, skipped cells included: with 20 in it, pellet 0 is id 21. Counting
    // only the cells sent would shift every food id whenever one came into view.
    const auto firstFood = static_cast<uint32_t>(roster.size() + 1);
    const auto& foods = room.world().farmManager->foods;
    for (size_t i = 0; i < foods.size() && out.entities.size() < kMaxSnapshotEntities; ++i) {
        const GameObject* food = foods[i]->gameObject;
        if (!food->activeSelf()) continue;
        const Vector3 p = food->transform.position();
        if (!inView(p)) continue;
        EntityState e;
        e.id = firstFood + static_cast<uint32_t>(i);
        e.kind = EntityKind::Food;
        e.x = QuantizeCoordinate(p.x);
        e.y = QuantizeCoordinate(p.y);
        out.entities.push_back(e);
    }
}
