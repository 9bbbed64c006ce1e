#pragma once
#include "AllocationCounter.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

// The spread of a run's frame times, not only their mean, and the heap allocations of its frames.
// Each frame is timed by the wall clock (cheap enough to read every frame); the mean is the CPU
// time of this thread over the whole run, so that other programs on the machine do not count.
class FrameTimes {
public:
    explicit FrameTimes(size_t frames) : cpuStart_(ThreadCpuMs()) { ms_.reserve(frames); }

    // Runs one 1/60 s frame and records its length and allocations.
    template <class World>
    double Time(World& world) {
        const long long before = AllocationCounter::Now();
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame(1.0 / 60.0);
        const auto t1 = std::chrono::steady_clock::now();
        allocs_ += AllocationCounter::Now() - before;
        const double d = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (ms_.size() < ms_.capacity()) ms_.push_back(d);  // no allocation inside the timed loop
        return d;
    }

    // CPU per frame since this was made.
    double meanMs() const { return ms_.empty() ? 0.0 : (ThreadCpuMs() - cpuStart_) / static_cast<double>(ms_.size()); }
    double Percentile(double p) {
        if (ms_.empty()) return 0.0;
        std::sort(ms_.begin(), ms_.end());
        return ms_[std::min(ms_.size() - 1, static_cast<size_t>(p * static_cast<double>(ms_.size())))];
    }

    void Report(benchmark::State& state) {
        const double mean = meanMs();
        state.counters["median_ms"] = Percentile(0.5);
        state.counters["p99_ms"] = Percentile(0.99);
        state.counters["max_ms"] = ms_.empty() ? 0.0 : *std::max_element(ms_.begin(), ms_.end());
        // CPU per simulated second (60 frames), the unit of the speed targets.
        state.counters["ms_per_sim_s"] = mean * 60.0;
        state.counters["allocs_per_frame"] =
            ms_.empty() ? 0.0 : static_cast<double>(allocs_) / static_cast<double>(ms_.size());
    }

private:
    static double ThreadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
    double cpuStart_;
    std::vector<double> ms_;
    long long allocs_ = 0;
};

// Times one 1/60 s frame per benchmark iteration after a warm-up in which pools, caches and
// buffers reach their steady size. Give the benchmark a fixed iteration count, so that every run
// is the same stretch of play.
template <class World>
void TimeFrames(benchmark::State& state, World& world, int warmUpFrames) {
    for (int i = 0; i < warmUpFrames; ++i) world.Frame(1.0 / 60.0);
    FrameTimes times(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) times.Time(world);
    times.Report(state);
}
