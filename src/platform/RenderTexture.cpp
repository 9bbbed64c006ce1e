/*
 * Rebuilds the shape list through onRedraw, which calls Add on the same object.
 */
#include "platform/RenderTexture.h"
#include <algorithm>

namespace {
uint64_t nextId = 1;
}

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), id_(nextId++) {}

const std::vector<RenderTexture::Shape>& RenderTexture::Redraw() {
    shapes_.clear();
    if (onRedraw) onRedraw(*this);
    // Cleared even without a callback: the list is then empty but counts as drawn.
    discarded_ = false;
    ++redraws_;
    return shapes_;
}

void RenderTexture::Add(float x, float y, float w, float h, Color c, std::string sprite) {
    shapes_.push_back({x, y, w, h, c, std::move(sprite)});
}
