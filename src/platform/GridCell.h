#pragma once
#include <algorithm>
#include <cstdint>

// The cell of a uniform grid of nx by ny cells (lower corner x0, y0; inv = 1 / cell size, rows
// of nx) that holds a point, clamped to the grid. Written so that NaN lands in the first cell too.
// The physics world's grids (items, the item placement map, the circle queries' index) share it.
inline int32_t GridCell(float x, float y, float x0, float y0, float inv, int32_t nx, int32_t ny) {
    float fx = (x - x0) * inv, fy = (y - y0) * inv;
    if (!(fx >= 0.f)) fx = 0.f;
    if (!(fy >= 0.f)) fy = 0.f;
    const int32_t ix = fx < static_cast<float>(nx) ? static_cast<int32_t>(fx) : nx - 1;
    const int32_t iy = fy < static_cast<float>(ny) ? static_cast<int32_t>(fy) : ny - 1;
    return std::min(iy, ny - 1) * nx + std::min(ix, nx - 1);
}

// Whether the point lies outside that grid (or is NaN), where GridCell clamps it to an edge cell.
inline bool OutsideGrid(float x, float y, float x0, float y0, float inv, int32_t nx, int32_t ny) {
    const float fx = (x - x0) * inv, fy = (y - y0) * inv;
    return !(fx >= 0.f) || !(fy >= 0.f) || fx >= static_cast<float>(nx) || fy >= static_cast<float>(ny);
}
