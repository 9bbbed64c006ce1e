// What one person of a server room is sent downstream: their view built and delta-encoded at
// 30 snapshots a second against the one before (a client that acknowledges every snapshot), with
// ENet's own headers of an unreliable packet added. The counters give bytes per second over
// one-second windows (median and 99th percentile) and the entities in view, in a quiet FFA view
// (the everyday roster of 20) and a crowded one (40 cells on the same ground).
#include "platform/Log.h"
#include "platform/net/BitWriter.h"
#include "platform/net/SnapshotCodec.h"
#include "server/Room.h"
#include "server/ViewSnapshot.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {
const std::string kData = std::string(GLEAMIO_SOURCE_DIR) + "/data";
// ENet's protocol header (peer and sent time) and its send-unreliable command header.
constexpr size_t kEnetHeaderBytes = 4 + 8;
constexpr int kSeconds = 20;

void ViewBytes(benchmark::State& state) {
    Log::SetQuiet(true);
    RoomPlan plan;
    plan.name = "bench";
    plan.mode = GameMode::FFA;
    plan.roster = static_cast<int32_t>(state.range(0));
    plan.mostPeople = 1;
    std::vector<double> perSecond;
    double entities = 0, snapshots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Room room(plan, 1, kData, 7);
        const uint32_t cell = room.Seat();
        state.ResumeTiming();
        Snapshot previous, now;
        BitWriter w(16384);
        InputSample steer;
        steer.stick = QuantizeStick({0.6f, 0.8f});
        for (int second = 0; second < kSeconds; ++second) {
            double bytes = 0;
            for (int frame = 1; frame <= 60; ++frame) {
                // The person keeps moving, turning a quarter each 5 s, so the view keeps changing.
                if (second % 5 == 0 && frame == 1) steer.stick = QuantizeStick({-StickOf(steer.stick).y, StickOf(steer.stick).x});
                room.Steer(cell, steer);
                room.Step(1.0 / 60.0);
                if (frame % 2) continue;
                const auto at = static_cast<uint32_t>(second * 60 + frame);
                ViewSnapshot::Build(room, cell, ViewSnapshot::View{}, at, now);
                SnapshotCodec::Encode(now, previous.frame ? &previous : nullptr, w);
                bytes += static_cast<double>(w.bytes().size() + kEnetHeaderBytes);
                entities += static_cast<double>(now.entities.size());
                ++snapshots;
                std::swap(previous, now);
            }
            // The first second holds the whole first view: it is the join, not the steady flow.
            if (second > 0) perSecond.push_back(bytes);
        }
    }
    Log::SetQuiet(false);
    std::sort(perSecond.begin(), perSecond.end());
    const auto at = [&](double q) { return perSecond[static_cast<size_t>(q * static_cast<double>(perSecond.size() - 1))]; };
    state.counters["bytes_per_s_median"] = at(0.5);
    state.counters["bytes_per_s_p99"] = at(0.99);
    state.counters["entities_in_view"] = entities / std::max(1.0, snapshots);
}
BENCHMARK(ViewBytes)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
BENCHMARK_MAIN();
