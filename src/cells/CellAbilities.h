#pragma once
#include "platform/Sequence.h"

class PlayerController;

// A cell's abilities and their timers: the boost and its trail, the bomb, the ghost form's clock
// and blink, and the shield.
class CellAbilities {
public:
    explicit CellAbilities(PlayerController& cell) : cell_(cell) {}

    void Boost();
    void DisableTrail();
    void CheckBoostSpeed();
    void CheckBoostTimer();
    void CheckBombTimer();
    void ThrowBomb();
    void CheckGhostTimer();
    void SetShield(float pShieldTime);
    void ShieldOff();

private:
    PlayerController& cell_;
    Sequence GhostEndAnimation();
    Sequence ShieldAnimation();
};
