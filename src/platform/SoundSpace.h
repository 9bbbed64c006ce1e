#pragma once
#include "platform/Vector2.h"

// Where a sound in the arena is heard from: its pan by where it is across the view, and its
// volume by how far it is from the camera (full up close, fading to silence further out).
struct SoundSpace {
    float fullDistance = 15.f;     // world units within which a sound plays at full volume
    float hearingDistance = 37.5f;  // world units at which it falls silent
    float panWidth = 0.8f;         // pan of a sound at the view's edge
    float halfWidth = 26.7f;       // half the view's width, world units

    struct Placement {
        float gain, pan;
    };
    Placement Place(Vector2 source, Vector2 listener) const;
};
