#pragma once
#include "platform/net/BitReader.h"
#include "platform/net/BitWriter.h"
#include "platform/net/NetMessages.h"
#include "platform/net/SnapshotRing.h"
#include <span>

// A client's view of one frame, written as what changed since a baseline, a snapshot the client
// said it has. Only entities that came, went or changed travel; of a changed one only the fields
// that changed, positions as small differences. Without a baseline every entity travels whole.
//
// Layout: type, frame, frames back to the baseline (0: none), the number of records, then one
// record per entity in increasing id order: the id as a gap from the one before, and (against a
// baseline) what happened to it: changed (which fields, then each), added (whole), removed.
class SnapshotCodec {
public:
    enum class Result { Ok, Malformed, MissingBaseline };

    // `now.entities` must be in increasing id order; `baseline`, when given, is older than `now`.
    static bool Encode(const Snapshot& now, const Snapshot* baseline, BitWriter& w);
    // Rebuilds the snapshot from its baseline among `known`. A delta whose baseline is not kept
    // (lost, or too old) gives MissingBaseline: the client keeps acknowledging what it has, and the
    // server's next delta is against that or whole.
    static Result Decode(std::span<const uint8_t> packet, const SnapshotRing& known, Snapshot& out);
    // The frame a snapshot packet is of and the one it is relative to (0 for none), if it is one.
    static bool Frames(std::span<const uint8_t> packet, uint32_t& frame, uint32_t& baseline);
};
