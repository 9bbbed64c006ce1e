#pragma once
#include "platform/Vector3.h"

class PlayerController;

// The local player's steering, whoever gives it (the HUD's stick fed by a finger, the keys, a pad
// or the autopilot): the one way it reaches the cell. The match pushes the cell with it at every
// physics step; the stick only reports what it holds.
class PlayerInput {
public:
    // Held toward `direction` (x right, y 0, z up; length at most 1).
    void Steer(Vector3 direction);
    void Release();
    bool IsHeld() const { return held_; }
    // The present direction, zero once released.
    Vector3 Direction() const { return direction_; }

    // One physics step. The local cell is taken at the first step where it is missing, which then
    // moves nothing; after that, while held and no break stands the arena still, the cell is
    // pushed along the direction.
    void FixedStep(PlayerController* localCell, bool isBreakTime);

private:
    Vector3 direction_{};
    bool held_ = false;
    PlayerController* playerScript_ = nullptr;
};
