// One frame of match logic (fixed steps, physics, cells, timers) at the default scene, and the
// heap allocations made per steady-state frame.
#include "AllocationCounter.h"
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
    // Warm up: pools, caches and buffers reach their steady size.
    for (int i = 0; i < 600; ++i) world.Frame(1.0 / 60.0);
    long long allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        long long before = AllocationCounter::Now();
        world.Frame(1.0 / 60.0);
        allocs += AllocationCounter::Now() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["cells"] = static_cast<double>(world.gameManager->playerList.size());
}
}

static void BM_MatchFrame_FFA(benchmark::State& s) { MatchFrame(s, GameMode::FFA); }
BENCHMARK(BM_MatchFrame_FFA)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
