/*
 * Bins items by the centre of their bounds into linked lists, one grid of cells per layer, and
 * numbers each placement on a coarse map. Add gives an item a slot, Place links it into a cell,
 * Lift unlinks it, and Release lifts it and frees the slot for a later Add. Links are slot indices
 * into one shared array, so they survive its growth. Place only flags a layer that has outgrown
 * its grid; the re-cutting waits for Refit, which then redraws the map.
 */
#include "platform/ItemGrid.h"
#include <algorithm>
#include <cmath>

ItemGrid::ItemGrid() = default;

// Reuses the last freed slot before growing the array. Growing may move the items, so a reference
// from item() must not be kept across an Add.
int32_t ItemGrid::Add(Collider2D* c) {
    int32_t slot = free_;
    if (slot >= 0) {
        free_ = items_[slot].next;
    } else {
        slot = static_cast<int32_t>(items_.size());
        items_.emplace_back();
    }
    items_[slot] = Item{};
    items_[slot].collider = c;
    return slot;
}

void ItemGrid::Release(int32_t slot) {
    // Comes first, because Unlink needs `next` as a cell link before it is reused as the free-list
    // link.
    Lift(slot);
    items_[slot].collider = nullptr;
    items_[slot].next = free_;
    free_ = slot;
}

void ItemGrid::Link(Grid& g, int32_t slot, int32_t cell) {
    Item& it = items_[slot];
    it.cell = cell;
    it.prev = -1;
    it.next = g.heads[cell];
    if (it.next >= 0) items_[it.next].prev = slot;
    g.heads[cell] = slot;
    ++g.count;
    if (it.outside) ++g.outside;
}

void ItemGrid::Unlink(Grid& g, int32_t slot) {
    Item& it = items_[slot];
    if (it.prev >= 0) items_[it.prev].next = it.next;
    else g.heads[it.cell] = it.next;
    if (it.next >= 0) items_[it.next].prev = it.prev;
    it.cell = it.prev = it.next = -1;
    --g.count;
    if (it.outside) --g.outside;
    if (g.count == 0) layers_ &= ~(1u << it.layer);
}

void ItemGrid::Place(int32_t slot, int32_t layer, const b2Transform& xf, const b2AABB& box, b2Vec2 center, float radius) {
    Item& it = items_[slot];
    // Must run before the fields change: Unlink finds the old list and corrects the old counts
    // from `layer`, `cell` and `outside`.
    if (it.cell >= 0) Unlink(grids_[it.layer], slot);
    it.layer = layer & 31;
    it.xf = xf;
    it.box = box;
    it.center = center;
    it.radius = radius;
    Grid& g = grids_[it.layer];
    const b2Vec2 half = 0.5f * (box.upperBound - box.lowerBound);
    // Only grows, even after the largest item is lifted, so a query widened by it reaches the
    // centre of each item it overlaps.
    g.reach = std::max({g.reach, half.x, half.y});
    it.outside = false;
    const int32_t cell = CellOf(g, box.GetCenter(), it.outside);
    Link(g, slot, cell);
    // Set after Unlink, which clears the bit when the move empties the layer.
    layers_ |= 1u << it.layer;
    usedLayers_ |= 1u << it.layer;
    if (NeedsRefit(g)) refit_ = true;
    // Stamped at every cell its bounds cover (an item can be larger than a cell of the map).
    ++placements_;
    recent_[placements_ % kRecent] = box;
    recentCount_ = std::min<uint64_t>(recentCount_ + 1, kRecent);
    const int32_t lo = StampCell(box.lowerBound), hi = StampCell(box.upperBound);
    // A cell number splits into row (/) and column (%): with snx_ at 10, cells 23 and 45 span rows
    // 2 to 4 and columns 3 to 5.
    for (int32_t iy = lo / snx_; iy <= hi / snx_; ++iy)
        for (int32_t ix = lo % snx_; ix <= hi % snx_; ++ix) stamps_[iy * snx_ + ix] = placements_;
}

void ItemGrid::Lift(int32_t slot) {
    Item& it = items_[slot];
    if (it.cell >= 0) Unlink(grids_[it.layer], slot);
}

size_t ItemGrid::placedCount() const {
    size_t n = 0;
    for (const Grid& g : grids_) n += static_cast<size_t>(g.count);
    return n;
}

// A grid cut for 100 items asks for a new cut at 233; with 800 items it takes more than 132
// outside.
bool ItemGrid::NeedsRefit(const Grid& g) const {
    // Many more items than the grid was cut for, or many of them clamped into its border cells.
    return g.count > 2 * g.fitFor + 32 || g.outside > g.count / 8 + 32;
}

void ItemGrid::Refit() {
    if (!refit_) return;
    refit_ = false;
    bool rebuilt = false;
    for (int32_t layer = 0; layer < 32; ++layer) {
        if (grids_[layer].count > 0 && NeedsRefit(grids_[layer])) {
            Rebuild(layer);
            rebuilt = true;
        }
    }
    if (rebuilt) RebuildStamps();
}

void ItemGrid::RebuildStamps() {
    // Over the union of the grids, in cells of at least 2 m and at most 65 536 cells.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Grid& g : grids_) {
        if (g.count == 0) continue;
        x0 = std::min(x0, g.x0);
        y0 = std::min(y0, g.y0);
        x1 = std::max(x1, g.x0 + static_cast<float>(g.nx) / g.inv);
        y1 = std::max(y1, g.y0 + static_cast<float>(g.ny) / g.inv);
    }
    if (x0 > x1) x0 = x1 = y0 = y1 = 0.f;
    const float w = std::max(x1 - x0, 2.f), h = std::max(y1 - y0, 2.f);
    const float cell = std::max({2.f, std::sqrt(w * h / 65536.f), w / 1024.f, h / 1024.f});
    snx_ = static_cast<int32_t>(w / cell) + 1;
    sny_ = static_cast<int32_t>(h / cell) + 1;
    sx0_ = x0;
    sy0_ = y0;
    sinv_ = 1.f / cell;
    // Everything counts as just placed: whoever kept what it saw around it looks again.
    ++placements_;
    recentCount_ = 0;  // the latest placement covers everything: only the map answers for it
    stamps_.assign(static_cast<size_t>(snx_) * static_cast<size_t>(sny_), placements_);
}

void ItemGrid::Rebuild(int32_t layer) {
    Grid& g = grids_[layer];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Item& it : items_) {
        if (it.cell < 0 || it.layer != layer) continue;
        const b2Vec2 c = it.box.GetCenter();
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) continue;
        x0 = std::min(x0, c.x); x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y); y1 = std::max(y1, c.y);
    }
    if (x0 > x1) x0 = x1 = y0 = y1 = 0.f;
    // About one item per cell, and no cell smaller than an item.
    const float minCell = std::max(2.f * g.reach, 1e-3f);
    const float w = std::max(x1 - x0, minCell), h = std::max(y1 - y0, minCell);
    const float n = static_cast<float>(std::max(g.count, 1));
    float cell = std::max(std::sqrt(w * h / n), minCell);
    int32_t nx = 1, ny = 1;
    for (;;) {
        nx = static_cast<int32_t>(std::min(w / cell, 4096.f)) + 1;
        ny = static_cast<int32_t>(std::min(h / cell, 4096.f)) + 1;
        if (static_cast<int64_t>(nx) * ny <= 4 * static_cast<int64_t>(g.count) + 64) break;
        cell *= 1.25f;  // a thin spread of items: fewer, larger cells
    }
    g.nx = nx;
    g.ny = ny;
    g.x0 = x0;
    g.y0 = y0;
    g.inv = 1.f / cell;
    // The old lists are dropped whole instead of being unlinked, so `layers_` keeps its bit.
    // Below, an item's old `cell` only tells that it is placed, until Link overwrites it.
    g.heads.assign(static_cast<size_t>(nx) * static_cast<size_t>(ny), -1);
    g.count = g.outside = 0;
    for (int32_t s = 0; s < static_cast<int32_t>(items_.size()); ++s) {
        Item& it = items_[s];
        if (it.cell < 0 || it.layer != layer) continue;
        it.outside = false;
        Link(g, s, CellOf(g, it.box.GetCenter(), it.outside));
    }
    g.fitFor = g.count;
}
