// A peer within its caps is never dropped; past them its excess is dropped, and only a peer that
// keeps it up is to be disconnected.
#include "platform/net/PeerRateLimit.h"
#include <gtest/gtest.h>

namespace {
using Verdict = PeerRateLimit::Verdict;
constexpr PeerRateLimit::Caps kCaps{60, 6000, 0.5, 2};

struct Counts {
    int accepted = 0, dropped = 0;
    double disconnectedAt = -1;
};

// Sends `rate` packets of `bytes` a second for `seconds`.
Counts Send(PeerRateLimit& limit, double start, double rate, size_t bytes, double seconds) {
    Counts c;
    for (int i = 0; i < static_cast<int>(rate * seconds); ++i) {
        const double t = start + i / rate;
        switch (limit.Admit(bytes, t)) {
            case Verdict::Accept: ++c.accepted; break;
            case Verdict::Drop: ++c.dropped; break;
            case Verdict::Disconnect: if (c.disconnectedAt < 0) c.disconnectedAt = t - start; break;
        }
    }
    return c;
}
}

TEST(PeerRateLimit, TrafficWithinTheCapsPasses) {
    struct Case { double rate; size_t bytes; };
    for (const Case& c : {Case{60, 100}, Case{30, 200}, Case{1, 3000}}) {
        PeerRateLimit limit(kCaps, 0);
        const Counts got = Send(limit, 0, c.rate, c.bytes, 10);
        EXPECT_EQ(got.dropped, 0) << c.rate << " x " << c.bytes;
        EXPECT_LT(got.disconnectedAt, 0);
    }
}

TEST(PeerRateLimit, ExcessIsDroppedAndSustainedExcessDisconnects) {
    struct Case { const char* what; double rate; size_t bytes; };
    for (const Case& c : {Case{"packets", 240, 10}, Case{"bytes", 30, 1000}}) {
        PeerRateLimit limit(kCaps, 0);
        const Counts got = Send(limit, 0, c.rate, c.bytes, 5);
        EXPECT_GT(got.dropped, 0) << c.what;
        EXPECT_GT(got.accepted, 0) << c.what;
        // The first drops come once the burst is spent; two seconds of drops later it is over.
        EXPECT_GE(got.disconnectedAt, 2.0) << c.what;
        EXPECT_LT(got.disconnectedAt, 3.0) << c.what;
    }
}

TEST(PeerRateLimit, ABurstNowAndThenIsForgiven) {
    PeerRateLimit limit(kCaps, 0);
    for (int second = 0; second < 10; second += 2) {
        // A burst of 100 packets at once, then quiet until the next one.
        Counts c;
        for (int i = 0; i < 100; ++i) {
            const Verdict v = limit.Admit(10, second);
            EXPECT_NE(v, Verdict::Disconnect);
            c.dropped += v == Verdict::Drop;
        }
        EXPECT_EQ(c.dropped, 100 - 30) << "the burst allows half a second's packets";
    }
    EXPECT_EQ(limit.dropped(), 5u * 70u);
}
