// What one client downloads: the snapshots of a quiet and of a crowded FFA view, whole (the first
// one) and as deltas against the snapshot the client last acknowledged, at 30 snapshots a second.
// The view is simulated: a wandering local cell with its camera rectangle (plus a margin), other
// cells moving and turning around it, food lying at a density that puts the asked-for number in
// view, eaten where a cell passes and laid again elsewhere (the pool's recycling), coming into
// view and leaving it as the camera moves. ENet's own bytes per snapshot (its headers, measured
// through a loopback connection) are added to the payload; UDP's and IP's 28 bytes are shown apart.
#include "platform/net/NetClientHost.h"
#include "platform/net/NetServerHost.h"
#include "platform/net/SnapshotCodec.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <random>

namespace {
constexpr double kSnapshotsPerSecond = 30;
constexpr double kDt = 1.0 / kSnapshotsPerSecond;
constexpr float kViewHalfWidth = 100, kViewHalfHeight = 60;  // 178 x 100 units on screen, and a margin
constexpr float kWorldHalf = 1000;
constexpr float kCellSpeed = 18;                             // a small cell's cruising speed, units/s
constexpr int kSeconds = 120;
constexpr size_t kUdpIpBytes = 28;

struct Body {
    uint32_t id;
    float x, y, heading;
    uint32_t mass;
};

// A minute or two of one client's view, snapshot by snapshot.
class ViewSimulation {
public:
    ViewSimulation(int movingCells, int foodInView, uint32_t seed) : random_(seed) {
        const double density = foodInView / (4.0 * kViewHalfWidth * kViewHalfHeight);
        const int food = static_cast<int>(density * 4.0 * kWorldHalf * kWorldHalf);
        for (int i = 0; i < food; ++i) food_.push_back({static_cast<uint32_t>(1000 + i), Uniform(kWorldHalf), Uniform(kWorldHalf), 0, 0});
        for (int i = 0; i < movingCells; ++i)
            cells_.push_back({static_cast<uint32_t>(1 + i), i == 0 ? 0.f : Uniform(50), i == 0 ? 0.f : Uniform(40),
                              Uniform(180), static_cast<uint32_t>(20 + 30 * i)});
    }

    Snapshot Next() {
        ++frame_;
        const Body& local = cells_[0];
        for (size_t i = 0; i < cells_.size(); ++i) {
            Body& c = cells_[i];
            // A heading that drifts, now and then turns, and (for the others) bends back toward the local cell.
            if (Chance(0.25)) c.heading += Uniform(12);
            if (i > 0 && std::hypot(c.x - local.x, c.y - local.y) > 45)
                c.heading = std::atan2(local.y - c.y, local.x - c.x) * 57.2958f + Uniform(30);
            const float speed = kCellSpeed * static_cast<float>(kDt) * (i == 0 ? 1.f : 0.8f);
            c.x = std::clamp(c.x + speed * std::cos(c.heading / 57.2958f), -kWorldHalf + 60, kWorldHalf - 60);
            c.y = std::clamp(c.y + speed * std::sin(c.heading / 57.2958f), -kWorldHalf + 60, kWorldHalf - 60);
        }
        for (Body& f : food_)
            for (Body& c : cells_)
                if (std::fabs(f.x - c.x) < 3 && std::fabs(f.y - c.y) < 3) {
                    ++c.mass;
                    f.x = Uniform(kWorldHalf);  // the pool lays it again somewhere
                    f.y = Uniform(kWorldHalf);
                }
        Snapshot s{frame_, {}};
        auto inView = [&](const Body& b) {
            return std::fabs(b.x - local.x) <= kViewHalfWidth && std::fabs(b.y - local.y) <= kViewHalfHeight;
        };
        for (const Body& c : cells_)
            s.entities.push_back({c.id, EntityKind::Cell, QuantizeCoordinate(c.x), QuantizeCoordinate(c.y),
                                  QuantizeAngle(c.heading), c.mass, 0});
        for (const Body& f : food_)
            if (inView(f)) s.entities.push_back({f.id, EntityKind::Food, QuantizeCoordinate(f.x), QuantizeCoordinate(f.y), 0, 0, 0});
        return s;
    }

private:
    float Uniform(float half) { return std::uniform_real_distribution<float>(-half, half)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    std::mt19937 random_;
    std::vector<Body> cells_, food_;
    uint32_t frame_ = 0;
};

// ENet's bytes beyond the payload for one unreliable packet sent on its own, as the server sends a
// snapshot: measured through a loopback connection, with the pings ENet sends twice a second
// (and their acknowledgements) spread over the snapshots of that second.
double EnetBytesPerSnapshot() {
    static const double overhead = [] {
        NetServerHost::Config config;
        config.bindAddress = "127.0.0.1";
        NetServerHost server(config);
        NetClientHost client({});
        if (!server.ok() || !client.ok() || !client.Connect("127.0.0.1", server.port())) return -1.0;
        uint32_t peer = 0;
        auto onServer = [&](const NetEvent& e) { if (e.type == NetEvent::Type::Connected) peer = e.peer; };
        auto onClient = [](const NetEvent&) {};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while ((!peer || !client.connected()) && std::chrono::steady_clock::now() < until) {
            server.Service(std::chrono::steady_clock::now() + std::chrono::milliseconds(2), onServer);
            client.Service(std::chrono::steady_clock::now() + std::chrono::milliseconds(2), onClient);
        }
        if (!peer) return -1.0;
        // Settle the handshake's own traffic first.
        for (int i = 0; i < 20; ++i) {
            server.Service(std::chrono::steady_clock::now() + std::chrono::milliseconds(1), onServer);
            client.Service(std::chrono::steady_clock::now() + std::chrono::milliseconds(1), onClient);
        }
        const std::vector<uint8_t> payload(40, 0x5a);
        constexpr int kPackets = 300;
        const uint64_t before = server.sentBytes();
        for (int i = 0; i < kPackets; ++i) {
            server.Send(peer, kUnreliableChannel, payload);
            server.Flush();
            client.Service(std::chrono::steady_clock::now(), onClient);
        }
        const double perPacket = static_cast<double>(server.sentBytes() - before) / kPackets - static_cast<double>(payload.size());
        // A ping is a 4-byte protocol header and a 4-byte command; the client's ping is acknowledged
        // with an 8-byte command in another 4-byte header: twice a second each way.
        constexpr double kPingBytesPerSecond = 2 * (8 + 12);
        return perPacket + kPingBytesPerSecond / kSnapshotsPerSecond;
    }();
    return overhead;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// The run's snapshots, simulated once per view.
const std::vector<Snapshot>& Run(int cells, int food) {
    static std::map<std::pair<int, int>, std::vector<Snapshot>> runs;
    auto& run = runs[{cells, food}];
    if (run.empty()) {
        ViewSimulation view(cells, food, 7);
        for (int i = 0; i < kSeconds * 30; ++i) run.push_back(view.Next());
    }
    return run;
}

// Times the encoder over the whole run; the counters give the sizes.
void Views(benchmark::State& state, int cells, int food, bool delta) {
    const size_t ackDelay = static_cast<size_t>(state.range(0));  // snapshots between one and the baseline it is against
    const std::vector<Snapshot>& run = Run(cells, food);
    BitWriter writer;
    std::vector<double> sizes(run.size());
    for (auto _ : state) {
        for (size_t i = 0; i < run.size(); ++i) {
            const Snapshot* baseline = delta && i >= ackDelay ? &run[i - ackDelay] : nullptr;
            SnapshotCodec::Encode(run[i], baseline, writer);
            sizes[i] = static_cast<double>(writer.bytes().size());
        }
        benchmark::DoNotOptimize(writer.bytes().data());
    }
    state.counters["payload_median_B"] = Percentile(sizes, 0.5);
    state.counters["payload_p99_B"] = Percentile(sizes, 0.99);
    state.counters["in_view"] = static_cast<double>(run[run.size() / 2].entities.size());
    state.counters["snapshots_per_s"] =
        benchmark::Counter(static_cast<double>(sizes.size()), benchmark::Counter::kIsIterationInvariantRate);
    if (!delta) return;
    const double enet = EnetBytesPerSnapshot();
    // Bytes per second over each second of the run, ENet's bytes included.
    std::vector<double> perSecond;
    for (size_t s = 0; s + 30 <= sizes.size(); s += 30) {
        double sum = 0;
        for (size_t i = s; i < s + 30; ++i) sum += sizes[i] + enet;
        perSecond.push_back(sum);
    }
    state.counters["enet_B"] = enet;
    state.counters["KBps_median"] = Percentile(perSecond, 0.5) / 1000;
    state.counters["KBps_p99"] = Percentile(perSecond, 0.99) / 1000;
    state.counters["KBps_median_udp_ip"] = (Percentile(perSecond, 0.5) + kUdpIpBytes * kSnapshotsPerSecond) / 1000;
}

// The first snapshot of a view is sent whole.
void BM_FirstSnapshotQuietFfa(benchmark::State& s) { Views(s, 4, 12, false); }
void BM_FirstSnapshotCrowdedFfa(benchmark::State& s) { Views(s, 5, 60, false); }
// Then deltas, against the snapshot acknowledged one (loopback) or three (about 100 ms of round trip) snapshots back.
void BM_DeltaSnapshotsQuietFfa(benchmark::State& s) { Views(s, 4, 12, true); }
void BM_DeltaSnapshotsCrowdedFfa(benchmark::State& s) { Views(s, 5, 60, true); }
}

BENCHMARK(BM_FirstSnapshotQuietFfa)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstSnapshotCrowdedFfa)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeltaSnapshotsQuietFfa)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeltaSnapshotsCrowdedFfa)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
