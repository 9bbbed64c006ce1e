/*
 * Publishes the first match constructed as the instance until its destruction.
 */
#include "game/MatchState.h"

MatchState* MatchState::instance = nullptr;

MatchState::MatchState() {
    if (!instance) instance = this;
}

MatchState::~MatchState() {
    if (instance == this) instance = nullptr;
}
