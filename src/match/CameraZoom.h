#pragma once

// How much of the arena the local cell sees: the camera's half-height when a match starts, and the
// half-height its mass m asks for, (m / massDivisor + baseSize) + m x (-0.006), which the camera
// approaches at a rate set by how far the shown size lags the mass. The defaults are those of a
// scene that sets none.
struct CameraZoom {
    float startSize = 15.f;    // world units, half the visible height
    float baseSize = 37.f;     // half-height asked for at mass 0
    float massDivisor = 50.f;  // mass per unit of half-height it adds (before the -0.006 per mass)

    float TargetSize(float m) const { return (m / massDivisor + baseSize) + m * (-0.006f); }
};
