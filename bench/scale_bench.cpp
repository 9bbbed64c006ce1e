// Match frames with every bot thinking, as the roster and the food grow, each in an arena sized
// for it (the same density of cells and of food): the spread of the frame times, the CPU per
// simulated second, the heap allocations per steady-state frame, and how the cost grows.
#include "FrameLoop.h"
#include "app/GameWorld.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <unistd.h>

namespace {
// Every row plays the same stretch: ten seconds to settle (first searches, first refills), then
// thirty seconds timed.
constexpr int kWarmUpFrames = 600;
constexpr int kTimedFrames = 1800;

// A bots-only match in a fresh preference folder.
class BotsMatch {
public:
    BotsMatch(int bots, int food) {
        Log::SetQuiet(true);
        dir_ = std::filesystem::temp_directory_path() / ("gleamio-scale-" + std::to_string(::getpid()));
        PlayerPrefs::Open(dir_.string());
        world = std::make_unique<GameWorld>(std::string(GLEAMIO_SOURCE_DIR) + "/data", 42,
                                            [&](SceneConfig& c) { c.SizeFor(bots, food); });
        world->Start();
        world->gameManager->newGameModeMenu = GameMode::FFA;
        world->gameManager->StartGame();
        world->gameManager->playerInGame->gameObject->SetActive(false);  // bots only
    }
    ~BotsMatch() {
        world.reset();
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::unique_ptr<GameWorld> world;

private:
    std::filesystem::path dir_;
};

void Frame(benchmark::State& state) {
    BotsMatch match(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TimeFrames(state, *match.world, kWarmUpFrames);
    state.counters["arena"] = match.world->config.areaRangeX[1] - match.world->config.areaRangeX[0];
}

// Mean frame time of a shorter run of one roster and food.
double MeanFrameMs(int bots, int food) {
    BotsMatch match(bots, food);
    for (int i = 0; i < kWarmUpFrames / 2; ++i) match.world->Frame(1.0 / 60.0);
    FrameTimes times(kTimedFrames / 3);
    for (int i = 0; i < kTimedFrames / 3; ++i) times.Time(*match.world);
    return times.meanMs();
}

// How the cost grows: 1 000, 2 000 and 4 000 bots with 20 000 food, and 20 000 and 100 000 food
// with 1 000 bots. An exponent of 1 is linear growth; under 1, slower than linear.
void Growth(benchmark::State& state) {
    for (auto _ : state) {
        const double b1 = MeanFrameMs(1000, 20000), b2 = MeanFrameMs(2000, 20000), b4 = MeanFrameMs(4000, 20000);
        const double f5 = MeanFrameMs(1000, 100000);
        state.counters["ms_1k_bots"] = b1;
        state.counters["ms_2k_bots"] = b2;
        state.counters["ms_4k_bots"] = b4;
        state.counters["ms_100k_food"] = f5;
        state.counters["bots_exponent"] = std::log(b4 / b1) / std::log(4.0);
        state.counters["food_exponent"] = std::log(f5 / b1) / std::log(5.0);
    }
}
}  // namespace

BENCHMARK(Frame)
    ->ArgNames({"bots", "food"})
    ->ArgsProduct({{20, 100, 500, 1000}, {1000, 5000, 20000}})
    ->Args({4000, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kTimedFrames);

BENCHMARK(Growth)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
