#pragma once
#include <cstdint>

// The one seedable random source of the game: a seed reproduces a whole run.
class Random {
public:
    static void InitState(uint64_t seed);
    // A seed drawn from the system's entropy, for a game that should differ at every start.
    static uint64_t EntropySeed();
    // Uniform integer in [a, b); b itself is never drawn. Returns a when b <= a.
    static int32_t Range(int32_t a, int32_t b);
    // Uniform real in [a, b], both ends included.
    static float Range(float a, float b);
    // Uniform real in [0, 1], both ends included.
    static float value();
    static uint32_t NextU32();
    // The source's whole state, to set aside and take up again: a server steps several matches in
    // turn, each drawing from its own sequence.
    struct State {
        uint64_t s[2];
    };
    static State SaveState() { return {{s_[0], s_[1]}}; }
    static void RestoreState(const State& state) {
        s_[0] = state.s[0];
        s_[1] = state.s[1];
    }
private:
    static uint64_t s_[2];
};
