// One 60 Hz frame of a server room (its singletons made current, the match stepped, the round
// checked) against one frame of the same match built alone with no screen: what a room costs
// over the bare match, per mode, with the default roster of bots.
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "server/Room.h"
#include "world/MatchWorld.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {
const std::string kData = std::string(GLEAMIO_SOURCE_DIR) + "/data";

RoomPlan Plan(GameMode mode) {
    RoomPlan plan;
    plan.name = "bench";
    plan.mode = mode;
    plan.roster = 20;
    plan.mostPeople = 10;
    return plan;
}

// Each iteration plays the first 10 s of a fresh match (bots only), frame by frame: the time is
// that of those 600 frames; a match left running for long would end its rounds or fill up and
// measure something else.
constexpr int kFrames = 600;

// The match is built and torn down outside the timing.
template <class Match>
void PlayFreshMatches(benchmark::State& state, GameMode mode) {
    Log::SetQuiet(true);
    for (auto _ : state) {
        state.PauseTiming();
        {
            Match match(mode);
            state.ResumeTiming();
            for (int i = 0; i < kFrames; ++i) match.Step();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    // Seconds of wall time per frame ("6.2u": 6.2 microseconds).
    state.counters["perFrame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct ServerRoom {
    Room room;
    explicit ServerRoom(GameMode mode) : room(Plan(mode), 1, kData, 42) {}
    void Step() { room.Step(1.0 / 60.0); }
};

struct BareMatch {
    MatchWorld w{kData, 42};
    explicit BareMatch(GameMode mode) {
        w.gameManager->Start();
        w.gameManager->newGameModeMenu = mode;
        w.gameManager->StartGame();
        w.gameManager->playerInGame->gameObject->SetActive(false);
    }
    void Step() { w.scene->Frame(1.0 / 60.0); }
};

void RoomFrames(benchmark::State& state, GameMode mode) { PlayFreshMatches<ServerRoom>(state, mode); }
void BareMatchFrames(benchmark::State& state, GameMode mode) { PlayFreshMatches<BareMatch>(state, mode); }
}  // namespace

BENCHMARK_CAPTURE(RoomFrames, FFA, GameMode::FFA)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BareMatchFrames, FFA, GameMode::FFA)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(RoomFrames, BattleRoyale, GameMode::BattleRoyale)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BareMatchFrames, BattleRoyale, GameMode::BattleRoyale)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_MAIN();
