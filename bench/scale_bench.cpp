// Match frames with every bot thinking, as the roster and the food grow, each in an arena sized
// for it (the same density of cells and of food): the spread of the frame times, the CPU per
// simulated second, the heap allocations per steady-state frame, and how the cost grows.
#include "FrameLoop.h"
#include "app/GameWorld.h"
#include "arena/FarmManager.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SpriteRenderer.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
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

// The food refill alone, the work of the slowest frame of a big arena: a tenth of the pellets,
// eaten all over the arena, come back at once.
void Refill(benchmark::State& state) {
    BotsMatch match(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < kWarmUpFrames; ++i) match.world->Frame(1.0 / 60.0);
    FarmManager& farm = *match.world->farmManager;
    const int checkFoods = farm.MethodIndex("CheckFoods");  // the refill timer's own call
    std::mt19937 pick(7);
    // In a match the pellets were eaten over the five seconds before and are long out of the
    // caches: a pass over a buffer larger than them puts them out again.
    std::vector<char> flush(64u << 20);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t k = 0, n = farm.foods.size() / 10; k < n; ++k) {
            GameObject* go = farm.foods[pick() % farm.foods.size()]->gameObject;
            if (!go->activeSelf()) continue;
            go->SetActive(false);
            farm.inActiveFoods.push_back(go);
        }
        for (size_t at = 0; at < flush.size(); at += 64) flush[at] = static_cast<char>(flush[at] + 1);
        benchmark::DoNotOptimize(flush.data());
        state.ResumeTiming();
        farm.CallMethod(checkFoods);
    }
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

BENCHMARK(Refill)->ArgNames({"bots", "food"})->Args({1000, 20000})->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK(Growth)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
