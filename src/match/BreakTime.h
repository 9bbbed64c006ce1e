#pragma once

class GameManager;

// Break time's rule: in the last five seconds of play before a break a countdown shows; then the
// break holds the arena still until the player continues (after the break's ad), the local
// cell's life ends or a new match begins. The screens follow it through MatchEvents.
class BreakTime {
public:
    // Each frame of the local cell's play, with its seconds of play since the last break.
    void Check(GameManager& gm, float currentBreakTime);
    // The break's ad is over: play on (whether or not a break was on).
    void Continue(GameManager& gm);
    // The local cell died or a new match began: a break on ends.
    void EndIfOn(GameManager& gm);
    // A new match: the countdown of the last one is gone.
    void ForgetCountdown() { countdownShown_ = false; }
    bool isOn() const { return on_; }
    bool isCountdownShown() const { return countdownShown_; }

private:
    bool on_ = false;
    bool countdownShown_ = false;
};
