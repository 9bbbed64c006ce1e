#pragma once
#include "platform/GridCell.h"
#include <algorithm>
#include <array>
#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>
#include <cstdint>
#include <vector>

class Collider2D;

// The resting triggers of a scene (the arena's pick-ups: food, mega food, ghost bonuses, portals)
// kept outside Box2D, in one uniform grid per layer. There are tens of thousands of them, they
// never move on their own, and only bodies touch them: as Box2D bodies they would weigh on every
// step's loops over bodies, on its pair updates and on every tree query, so the physics world
// tests them against the moving bodies itself (see PhysicsWorld::ProbeItems).
// Everything is in physics units. Items are binned by the centre of their bounding box; a query
// widens its box by the largest half-size of the layer's items.
class ItemGrid {
public:
    struct Item {
        // What a query's walk along a cell's list reads comes first, so that it mostly takes one
        // cache line of each item it passes.
        b2AABB box;         // bounds of all its shapes while placed
        int32_t next = -1;  // the cell's list; also chains free slots
        int32_t cell = -1;  // its grid cell; -1 while it is not placed (hidden or switched off)
        Collider2D* collider = nullptr;
        b2Transform xf;     // pose while placed
        // A single circle (most items) is also kept as its world centre and radius, so that the
        // common circle-on-circle test reads nothing else; -1 for any other shape.
        b2Vec2 center;
        float radius = -1.f;
        int32_t layer = 0;  // read when placed
        int32_t prev = -1;
        bool outside = false;  // its centre lay outside the grid when it was placed
    };

    ItemGrid();
    int32_t Add(Collider2D* c);
    void Release(int32_t slot);
    // Puts the item in the grid of `layer` (or moves it there) at this pose and these bounds.
    void Place(int32_t slot, int32_t layer, const b2Transform& xf, const b2AABB& box, b2Vec2 center = {}, float radius = -1.f);
    // Takes it out of the grid; it keeps its slot.
    void Lift(int32_t slot);
    bool placed(int32_t slot) const { return items_[slot].cell >= 0; }
    const Item& item(int32_t slot) const { return items_[slot]; }
    // Layers that hold placed items, as a bit mask.
    uint32_t layers() const { return layers_; }
    // Layers that ever held an item.
    uint32_t usedLayers() const { return usedLayers_; }
    size_t placedCount() const;

    // Calls f(slot, item) for every placed item of the layers in `mask` whose bounds overlap `box`.
    template <class F>
    void Query(uint32_t mask, const b2AABB& box, F&& f) const;

    // Every placement is numbered; a coarse map of the arena keeps the latest number placed in each
    // of its cells, so that "has anything been placed here since" costs a few reads (and none for
    // the last few placements, whose bounds are kept).
    uint64_t placements() const { return placements_; }
    bool PlacedSince(const b2AABB& box, uint64_t placement) const;

    // Re-cuts the grids whose bounds or cell size no longer suit their items (after the items
    // were spawned, or when many more came). A steady arena never needs it.
    void Refit();

private:
    struct Grid {
        std::vector<int32_t> heads{-1};
        int32_t nx = 1, ny = 1;
        float x0 = 0.f, y0 = 0.f, inv = 1.f;  // lower corner and 1 / cell size
        float reach = 0.f;                     // the largest half-size of an item placed here
        int32_t count = 0, fitFor = 0, outside = 0;
    };
    int32_t CellOf(const Grid& g, b2Vec2 c, bool& outside) const;
    void Link(Grid& g, int32_t slot, int32_t cell);
    void Unlink(Grid& g, int32_t slot);
    bool NeedsRefit(const Grid& g) const;
    void Rebuild(int32_t layer);

    void RebuildStamps();
    int32_t StampCell(b2Vec2 p) const;

    std::vector<Item> items_;
    std::array<Grid, 32> grids_;
    // The coarse map of placements, over the bounds of every layer's grid.
    std::vector<uint64_t> stamps_{0u};  // 64 bits: the count never wraps
    int32_t snx_ = 1, sny_ = 1;
    float sx0_ = 0.f, sy0_ = 0.f, sinv_ = 1.f;
    uint64_t placements_ = 0;
    // The bounds of the latest placements (number n at n % kRecent): a question about the last
    // few is answered from them, exactly and without reading the map.
    static constexpr uint64_t kRecent = 16;
    std::array<b2AABB, kRecent> recent_{};
    uint64_t recentCount_ = 0;
    int32_t free_ = -1;
    uint32_t layers_ = 0, usedLayers_ = 0;
    bool refit_ = false;
};

inline int32_t ItemGrid::CellOf(const Grid& g, b2Vec2 c, bool& outside) const {
    if (OutsideGrid(c.x, c.y, g.x0, g.y0, g.inv, g.nx, g.ny)) outside = true;
    return GridCell(c.x, c.y, g.x0, g.y0, g.inv, g.nx, g.ny);
}

inline int32_t ItemGrid::StampCell(b2Vec2 p) const { return GridCell(p.x, p.y, sx0_, sy0_, sinv_, snx_, sny_); }

inline bool ItemGrid::PlacedSince(const b2AABB& box, uint64_t placement) const {
    // Most steps place nothing at all: then the map is not read.
    if (placement >= placements_) return false;
    if (placement >= placements_ - recentCount_) {
        for (uint64_t n = placement + 1; n <= placements_; ++n)
            if (b2TestOverlap(recent_[n % kRecent], box)) return true;
        return false;
    }
    // Clamped like the placements themselves, so whatever lies outside the map is seen at its edge.
    const int32_t lo = StampCell(box.lowerBound), hi = StampCell(box.upperBound);
    const int32_t ix0 = lo % snx_, iy0 = lo / snx_, ix1 = hi % snx_, iy1 = hi / snx_;
    for (int32_t iy = iy0; iy <= iy1; ++iy)
        for (int32_t ix = ix0; ix <= ix1; ++ix)
            if (stamps_[iy * snx_ + ix] > placement) return true;
    return false;
}

template <class F>
void ItemGrid::Query(uint32_t mask, const b2AABB& box, F&& f) const {
    mask &= layers_;
    while (mask) {
        const int layer = __builtin_ctz(mask);
        mask &= mask - 1;
        const Grid& g = grids_[layer];
        bool unused;
        const b2Vec2 r(g.reach, g.reach);
        const int32_t lo = CellOf(g, box.lowerBound - r, unused), hi = CellOf(g, box.upperBound + r, unused);
        const int32_t ix0 = lo % g.nx, iy0 = lo / g.nx, ix1 = hi % g.nx, iy1 = hi / g.nx;
        for (int32_t iy = iy0; iy <= iy1; ++iy) {
            for (int32_t ix = ix0; ix <= ix1; ++ix) {
                for (int32_t s = g.heads[iy * g.nx + ix]; s >= 0; s = items_[s].next) {
                    const Item& it = items_[s];
                    if (b2TestOverlap(it.box, box)) f(s, it);
                }
            }
        }
    }
}
