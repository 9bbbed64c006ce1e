#pragma once
#include "AllocationCounter.h"
#include <benchmark/benchmark.h>

// Times one 1/60 s frame per benchmark iteration after a warm-up in which pools, caches and buffers
// reach their steady size, and reports the heap allocations per timed frame.
template <class World>
void TimeFrames(benchmark::State& state, World& world, int warmUpFrames) {
    for (int i = 0; i < warmUpFrames; ++i) world.Frame(1.0 / 60.0);
    long long allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        long long before = AllocationCounter::Now();
        world.Frame(1.0 / 60.0);
        allocs += AllocationCounter::Now() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}
