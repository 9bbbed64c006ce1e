// Snapshots: the first byte says which baselines the client keeps (bit 0: a small view of frame 1,
// bit 1: a crowded one of frame 2), the rest is the packet. Any bytes are refused or rebuild a
// view that the encoder writes back, against the same baseline, to the same view.
#include "platform/net/SnapshotCodec.h"

namespace {
Snapshot Baseline(uint32_t frame, uint32_t count) {
    Snapshot s{frame, {}};
    for (uint32_t i = 0; i < count; ++i) {
        const auto kind = static_cast<EntityKind>(i % kEntityKindCount);
        EntityState e{i * 3 + 1, kind, static_cast<int32_t>(i * 40) - 400, 300 - static_cast<int32_t>(i * 7), 0, 0, 0};
        if (kind == EntityKind::Cell) {
            e.mass = 10 + i;
            e.flags = static_cast<uint8_t>(i & kFlagsMask);
        }
        if (kind == EntityKind::Cell || kind == EntityKind::Bomb) e.angle = static_cast<uint8_t>(i * 11);
        s.entities.push_back(e);
    }
    return s;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    SnapshotRing ring;
    if (data[0] & 1) ring.Store(Baseline(1, 6));
    if (data[0] & 2) ring.Store(Baseline(2, 70));
    Snapshot view;
    if (SnapshotCodec::Decode({data + 1, size - 1}, ring, view) != SnapshotCodec::Result::Ok) return 0;
    for (size_t i = 1; i < view.entities.size(); ++i)
        if (view.entities[i].id <= view.entities[i - 1].id) __builtin_trap();
    uint32_t frame = 0, baselineFrame = 0;
    if (!SnapshotCodec::Frames({data + 1, size - 1}, frame, baselineFrame) || frame != view.frame) __builtin_trap();
    BitWriter w;
    if (!SnapshotCodec::Encode(view, ring.Find(baselineFrame), w)) __builtin_trap();
    Snapshot again;
    if (SnapshotCodec::Decode(w.bytes(), ring, again) != SnapshotCodec::Result::Ok || !(again == view)) __builtin_trap();
    return 0;
}
