#pragma once
#include "platform/net/NetMessages.h"
#include <array>
#include <cstddef>

// The last snapshots of one client, by frame: the server keeps those it sent, the client those it
// decoded, and each side finds the baseline of a delta here. Its slots keep their capacity, so
// storing a snapshot of a view no bigger than the ones before allocates nothing.
class SnapshotRing {
public:
    static constexpr size_t kSize = 32;  // a second at 30 snapshots a second

    // Keeps a copy, in place of the one kSize frames' slots before it.
    void Store(const Snapshot& s);
    // The snapshot of that frame, if it is still kept; frame 0 is never one.
    const Snapshot* Find(uint32_t frame) const;
    void Clear();

private:
    std::array<Snapshot, kSize> slots_{};
    std::array<bool, kSize> used_{};
};
