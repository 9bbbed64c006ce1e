#pragma once
#include <cstddef>
#include <cstdint>

// Caps one peer's traffic at so many packets and bytes a second. Each cap is a bucket that fills at
// its rate up to `burstSeconds` of traffic, and a packet takes from both; a packet that finds
// either short is dropped. A peer that keeps being dropped for `sustainSeconds` (no second
// without a drop in between) is to be disconnected. The clock is the caller's, in seconds.
class PeerRateLimit {
public:
    struct Caps {
        double packetsPerSecond = 120;  // inputs at 60 a second, and room for the reliable messages
        double bytesPerSecond = 16384;
        double burstSeconds = 0.5;
        double sustainSeconds = 3;
    };
    enum class Verdict { Accept, Drop, Disconnect };

    PeerRateLimit() : PeerRateLimit(Caps{}, 0) {}
    PeerRateLimit(const Caps& caps, double now);
    Verdict Admit(size_t bytes, double now);
    uint64_t dropped() const { return dropped_; }

private:
    Caps caps_;
    double packets_, bytes_, last_;
    double streakStart_ = 0, lastDrop_ = -1e300;
    uint64_t dropped_ = 0;
};
