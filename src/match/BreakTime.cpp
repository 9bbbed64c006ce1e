/*
 * Compares the play time with gm.maxBreakTime and announces each change once, except the
 * countdown, which is sent on every check.
 */
#include "match/BreakTime.h"
#include "match/GameManager.h"
#include "game/MatchEvents.h"

void BreakTime::Check(GameManager& gm, float currentBreakTime) {
    const float d = gm.maxBreakTime - currentBreakTime;
    if (d > 0.f && d <= 5.f) {
        countdownShown_ = true;
        MatchEvents::Get().OnBreakCountdown(d + 1.f);
    } else if (d <= 0.f && !on_) {
        // Set first, so later checks past the limit start no second break.
        on_ = true;
        countdownShown_ = false;
        MatchEvents::Get().OnBreakStarted();
        gm.SetBreakTimeOn();
    } else if (countdownShown_) {
        // Reached when d is above 5 again, as after a reset play time.
        countdownShown_ = false;
        MatchEvents::Get().OnBreakCountdownHidden();
    }
}

void BreakTime::Continue(GameManager& gm) {
    on_ = false;
    MatchEvents::Get().OnBreakEnded();
    gm.SetBreakTimeOff();
}

void BreakTime::EndIfOn(GameManager& gm) {
    if (on_) Continue(gm);
}
