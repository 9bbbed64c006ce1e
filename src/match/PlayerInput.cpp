/*
 * Stores the latest steering and pushes the first non-null cell it was given; cells passed in
 * later are ignored.
 */
#include "match/PlayerInput.h"
#include "cells/PlayerController.h"

void PlayerInput::Steer(Vector3 direction) {
    direction_ = direction;
    held_ = true;
}

void PlayerInput::Release() {
    direction_ = Vector3::zero();
    held_ = false;
}

void PlayerInput::FixedStep(PlayerController* localCell, bool isBreakTime) {
    if (!playerScript_) {
        playerScript_ = localCell;
        return;
    }
    if (held_ && !isBreakTime) playerScript_->Move(direction_);
}
