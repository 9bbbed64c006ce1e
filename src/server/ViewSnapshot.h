#pragma once
#include "platform/net/NetMessages.h"
#include <cstdint>

class Room;

// What one person sees of their room at a frame: the cells and food inside their camera's
// rectangle (the half-height the cell's mass asks for, at the widest screen's aspect) plus a
// margin, so what comes into view between snapshots is already there. Cells keep their roster
// id (from 1); food follows the roster, each pellet by its place in the farm.
class ViewSnapshot {
public:
    struct View {
        float aspect = 16.f / 9.f;  // the widest screen a client draws
        float margin = 4.f;         // world units around the camera's rectangle
    };
    // Fills `out` (entities in increasing id order) for the cell `cellId` of `room`; an empty
    // view when the cell is out of play.
    static void Build(const Room& room, uint32_t cellId, const View& view, uint32_t frame, Snapshot& out);
};
