// One frame of match logic (fixed steps, physics, cells, timers) at the default scene, and the
// heap allocations made per steady-state frame.
#include "FrameLoop.h"
#include "app/GameWorld.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <new>


namespace {
struct Prefs {
    std::filesystem::path dir;
    Prefs() {
        dir = std::filesystem::temp_directory_path() / ("gleamio-bench-" + std::to_string(::getpid()));
        PlayerPrefs::Open(dir.string());
    }
    ~Prefs() {
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void MatchFrame(benchmark::State& state, GameMode mode) {
    Log::SetQuiet(true);
    Prefs prefs;
    GameWorld world(std::string(GLEAMIO_SOURCE_DIR) + "/data", 42);
    world.Start();
    world.gameManager->newGameModeMenu = mode;
    world.gameManager->StartGame();
    TimeFrames(state, world, 600);
    state.counters["cells"] = static_cast<double>(world.gameManager->playerList.size());
}
}

static void BM_MatchFrame_FFA(benchmark::State& s) { MatchFrame(s, GameMode::FFA); }
BENCHMARK(BM_MatchFrame_FFA)->Unit(benchmark::kMicrosecond)->Iterations(6000);  // 100 s of play

BENCHMARK_MAIN();
