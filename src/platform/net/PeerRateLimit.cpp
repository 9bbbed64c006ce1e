/*
 * Two token buckets decide on each packet, and the timing of recent drops decides whether the peer
 * should go.
 */
#include "platform/net/PeerRateLimit.h"
#include <algorithm>

PeerRateLimit::PeerRateLimit(const Caps& caps, double now)
    : caps_(caps), packets_(caps.packetsPerSecond * caps.burstSeconds), bytes_(caps.bytesPerSecond * caps.burstSeconds),
      last_(now) {}

PeerRateLimit::Verdict PeerRateLimit::Admit(size_t bytes, double now) {
    const double elapsed = std::max(0.0, now - last_);
    // A clock that steps back refills nothing, and no stretch of time is counted twice.
    last_ = std::max(last_, now);
    packets_ = std::min(caps_.packetsPerSecond * caps_.burstSeconds, packets_ + elapsed * caps_.packetsPerSecond);
    bytes_ = std::min(caps_.bytesPerSecond * caps_.burstSeconds, bytes_ + elapsed * caps_.bytesPerSecond);
    const double size = static_cast<double>(bytes);
    if (packets_ >= 1 && bytes_ >= size) {
        packets_ -= 1;
        bytes_ -= size;
        return Verdict::Accept;
    }
    ++dropped_;
    // A second without a drop ends a streak.
    if (now - lastDrop_ > 1.0) streakStart_ = now;
    lastDrop_ = now;
    // With the default 3 seconds, drops at 10.0, 10.9, 11.8 and 12.7 give Drop, and one at 13.0
    // gives Disconnect.
    return now - streakStart_ >= caps_.sustainSeconds ? Verdict::Disconnect : Verdict::Drop;
}
