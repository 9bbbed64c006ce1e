// One frame of match logic with every bot thinking, as the roster and the food grow, each in an
// arena sized for it; and the heap allocations per steady-state frame.
#include "FrameLoop.h"
#include "app/GameWorld.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <new>


static void Frame(benchmark::State& state) {
    const int bots = static_cast<int>(state.range(0));
    const int food = static_cast<int>(state.range(1));
    Log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / ("gleamio-scale-" + std::to_string(::getpid()));
    PlayerPrefs::Open(dir.string());
    {
        GameWorld world(std::string(GLEAMIO_SOURCE_DIR) + "/data", 42, [&](SceneConfig& c) { c.SizeFor(bots, food); });
        world.Start();
        world.gameManager->newGameModeMenu = GameMode::FFA;
        world.gameManager->StartGame();
        world.gameManager->playerInGame->gameObject->SetActive(false);  // bots only
        TimeFrames(state, world, 300);
        state.counters["arena"] = world.config.areaRangeX[1] - world.config.areaRangeX[0];
    }
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK(Frame)
    ->ArgNames({"bots", "food"})
    ->ArgsProduct({{20, 100, 500, 1000}, {1000, 5000, 20000}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_MAIN();
