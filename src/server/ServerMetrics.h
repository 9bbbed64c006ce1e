#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the server tells its operators at /metrics, in Prometheus' text format: the rooms with their
// people and bots, how long a tick of every room takes, the bytes in and out, what was dropped.
// The server's loop fills it; `Text()` writes it out.
class ServerMetrics {
public:
    struct RoomLine {
        std::string name, mode;
        int32_t people = 0, bots = 0, cells = 0;
        uint64_t rounds = 0;
    };
    // The upper bounds of the tick time's buckets, in seconds: a tick of every room should stay
    // well under a 60 Hz frame (16.7 ms).
    static constexpr std::array<double, 10> kTickBuckets = {0.0005, 0.001, 0.002, 0.004, 0.008,
                                                           0.0167, 0.033, 0.066, 0.125, 0.25};

    // One tick of every room took `seconds` of wall time.
    void ObserveTick(double seconds);
    // One snapshot of `bytes` went to a person.
    void ObserveSnapshot(size_t bytes) { ++snapshots, snapshotBytes += bytes; }
    uint64_t snapshots = 0, snapshotBytes = 0;
    std::vector<RoomLine> rooms;
    uint64_t peers = 0;
    uint64_t bytesIn = 0, bytesOut = 0;
    uint64_t droppedPackets = 0;
    uint64_t lateFrames = 0;  // frames begun after their deadline had passed
    uint64_t discoveryAnswers = 0;
    bool draining = false;

    std::string Text() const;

private:
    std::array<uint64_t, kTickBuckets.size()> tickBuckets_{};  // each bucket alone; summed on output
    uint64_t tickCount_ = 0;
    double tickSum_ = 0;
};
