/*
 * Turns the offset from listener to source into a gain by distance and a pan by horizontal offset
 * alone.
 */
#include "platform/SoundSpace.h"
#include <algorithm>
#include <cmath>

SoundSpace::Placement SoundSpace::Place(Vector2 source, Vector2 listener) const {
    const float dx = source.x - listener.x, dy = source.y - listener.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    float gain = 1.f;
    if (d > fullDistance) {
        const float span = std::max(1e-3f, hearingDistance - fullDistance);
        const float x = std::clamp(1.f - (d - fullDistance) / span, 0.f, 1.f);
        // Halfway, at 26.25 with the default distances, x is 0.5 and the gain 0.25.
        gain = x * x;  // quicker at first, as loudness falls off
    }
    const float pan = halfWidth > 0.f ? std::clamp(dx / halfWidth, -1.f, 1.f) * panWidth : 0.f;
    return {gain, pan};
}
