// One frame of match logic (fixed steps, physics, cells, timers) at the default scene, and the
// heap allocations made per steady-state frame; and a fresh install's start-up to its first frame.
#include "FrameLoop.h"
#include "app/GameWorld.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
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

// A first start: a fresh data folder, its preference store and game services made, the scene
// built and started, and the first frame played (wall time: the disk syncs count).
static void BM_StartUpFresh(benchmark::State& state) {
    Log::SetQuiet(true);
    const std::string data = std::string(GLEAMIO_SOURCE_DIR) + "/data";
    int run = 0;
    for (auto _ : state) {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("gleamio-start-" + std::to_string(::getpid()) + "-" + std::to_string(run++));
        PlayerPrefs::Open(dir.string());
        {
            // As the game starts: what the start writes is committed once, before the first frame.
            std::optional<PlayerPrefs::Batch> startWrites(std::in_place);
            auto world = std::make_unique<GameWorld>(data, 42);
            world->Start();
            startWrites.reset();
            world->Frame(1.0 / 60.0);
            state.PauseTiming();
            world.reset();
        }
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpFresh)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

static void BM_MatchFrame_FFA(benchmark::State& s) { MatchFrame(s, GameMode::FFA); }
BENCHMARK(BM_MatchFrame_FFA)->Unit(benchmark::kMicrosecond)->Iterations(6000);  // 100 s of play

BENCHMARK_MAIN();
