/*
 * Writes a snapshot as a stream of bits and rebuilds it. Encode merges the new entity list with
 * the baseline's and writes one record per difference; Decode replays the records over the same
 * baseline and copies the entities that have none. The writers and readers mirror each other in
 * field order, widths and tests of the kind, so a change to one side needs the same change to the
 * other. Ids travel as gaps, which works only while both lists are in strictly increasing id
 * order.
 */
#include "platform/net/SnapshotCodec.h"
#include "platform/net/MessageCodec.h"
#include <cassert>

namespace {
// Widths of the classed numbers, fitted to what a view sends most: ids close together, moves of a
// few units, masses that change by a pellet or by a cell eaten.
constexpr int kIdGapWidths[4] = {2, 5, 9, 24};
constexpr int kMoveWidths[4] = {4, 7, 11, 23};
constexpr int kMassWidths[4] = {3, 7, 13, 30};
// The offset makes the number non-negative: -kCoordinateLimit travels as 0 and +kCoordinateLimit
// as twice the limit, which must fit in these bits.
constexpr int kPositionBits = 22;  // an absolute coordinate, offset by the limit
// The worst delta removes a full baseline and adds a full snapshot with no id in common.
constexpr uint32_t kMaxRecords = 2 * kMaxSnapshotEntities;

// Which fields a changed entity sends.
constexpr uint8_t kChangedPosition = 1, kChangedAngle = 2, kChangedMass = 4, kChangedFlags = 8;

bool HasAngle(EntityKind k) { return k == EntityKind::Cell || k == EntityKind::Bomb; }
bool HasMass(EntityKind k) { return k == EntityKind::Cell; }

// Looks only at the kind of `b`, so callers compare the kinds first. 0 means there is nothing to
// send, even if an unsent field differs.
uint8_t Changes(const EntityState& a, const EntityState& b) {
    uint8_t c = 0;
    if (a.x != b.x || a.y != b.y) c |= kChangedPosition;
    // Fields the kind has not are not sent, whatever they hold.
    if (HasAngle(b.kind) && a.angle != b.angle) c |= kChangedAngle;
    if (HasMass(b.kind) && a.mass != b.mass) c |= kChangedMass;
    if (HasMass(b.kind) && a.flags != b.flags) c |= kChangedFlags;
    return c;
}

// The id is not written here, the caller has sent it as a gap. The kind goes first because it
// tells the reader which fields follow.
void WriteWhole(const EntityState& e, BitWriter& w) {
    w.WriteBits(static_cast<uint8_t>(e.kind), 3);
    w.WriteBits(static_cast<uint32_t>(e.x + kCoordinateLimit), kPositionBits);
    w.WriteBits(static_cast<uint32_t>(e.y + kCoordinateLimit), kPositionBits);
    if (HasAngle(e.kind)) w.WriteBits(e.angle, 8);
    if (HasMass(e.kind)) {
        w.WriteVarUint(e.mass);
        w.WriteBits(e.flags, 3);
    }
}

bool ReadWhole(BitReader& r, EntityState& e) {
    const uint64_t kind = r.ReadBits(3);
    // Tested before the cast, so HasAngle and HasMass never see a value outside the enum.
    if (kind >= kEntityKindCount) return false;
    e.kind = static_cast<EntityKind>(kind);
    e.x = static_cast<int32_t>(r.ReadBits(kPositionBits)) - kCoordinateLimit;
    e.y = static_cast<int32_t>(r.ReadBits(kPositionBits)) - kCoordinateLimit;
    // Fields the kind has not are set to 0, as nothing in the packet gives them.
    e.angle = HasAngle(e.kind) ? static_cast<uint8_t>(r.ReadBits(8)) : 0;
    e.mass = 0;
    e.flags = 0;
    if (HasMass(e.kind)) {
        e.mass = static_cast<uint32_t>(r.ReadVarUint(kMaxMass));
        e.flags = static_cast<uint8_t>(r.ReadBits(3));
    }
    return r.ok() && CoordinateInRange(e.x) && CoordinateInRange(e.y);
}

void WriteChanges(const EntityState& was, const EntityState& e, uint8_t changes, BitWriter& w) {
    w.WriteBits(changes, 4);
    if (changes & kChangedPosition) {
        w.WriteClassed(e.x - was.x, kMoveWidths);
        w.WriteClassed(e.y - was.y, kMoveWidths);
    }
    if (changes & kChangedAngle) w.WriteBits(e.angle, 8);
    // Subtracted in 64 bits so that a loss comes out negative: from 500 to 480 is -20, not a
    // wrapped unsigned number.
    if (changes & kChangedMass) w.WriteClassed(static_cast<int32_t>(static_cast<int64_t>(e.mass) - was.mass), kMassWidths);
    if (changes & kChangedFlags) w.WriteBits(e.flags, 3);
}

// `e` comes in as a copy of the baseline's entity; fields outside the mask keep those values.
bool ReadChanges(BitReader& r, EntityState& e) {
    const auto changes = static_cast<uint8_t>(r.ReadBits(4));
    // A change of nothing, or of a field the kind has not, is not what a writer sends.
    if (changes == 0 || (!HasAngle(e.kind) && (changes & kChangedAngle)) ||
        (!HasMass(e.kind) && (changes & (kChangedMass | kChangedFlags))))
        return false;
    if (changes & kChangedPosition) {
        // Summed in 64 bits, so a large difference cannot overflow before the range is checked.
        const int64_t x = static_cast<int64_t>(e.x) + r.ReadClassed(kMoveWidths);
        const int64_t y = static_cast<int64_t>(e.y) + r.ReadClassed(kMoveWidths);
        if (!CoordinateInRange(x) || !CoordinateInRange(y)) return false;
        e.x = static_cast<int32_t>(x);
        e.y = static_cast<int32_t>(y);
    }
    if (changes & kChangedAngle) e.angle = static_cast<uint8_t>(r.ReadBits(8));
    if (changes & kChangedMass) {
        const int64_t mass = static_cast<int64_t>(e.mass) + r.ReadClassed(kMassWidths);
        if (mass < 0 || mass > kMaxMass) return false;
        e.mass = static_cast<uint32_t>(mass);
    }
    if (changes & kChangedFlags) e.flags = static_cast<uint8_t>(r.ReadBits(3));
    return r.ok();
}

// Walks `now` against `base` in id order, calling `record(id, old, current)` for each entity that
// came (old null), went (current null) or changed.
template <class F>
void EachRecord(const std::vector<EntityState>& base, const std::vector<EntityState>& now, F&& record) {
    // Merges two sorted lists. With base ids 3, 5, 8 and new ids 3, 6, 8, where 3 and 8 are the
    // same, it reports 5 as gone and 6 as come.
    size_t b = 0, n = 0;
    while (b < base.size() || n < now.size()) {
        if (n == now.size() || (b < base.size() && base[b].id < now[n].id)) {
            record(base[b].id, &base[b], nullptr);
            ++b;
        } else if (b == base.size() || now[n].id < base[b].id) {
            record(now[n].id, nullptr, &now[n]);
            ++n;
        } else {
            // A new kind is reported even when Changes finds no difference, because the entity
            // must then be sent whole.
            if (base[b].kind != now[n].kind || Changes(base[b], now[n])) record(now[n].id, &base[b], &now[n]);
            ++b;
            ++n;
        }
    }
}

// What a decoder accepts of an entity: the writer refuses to send anything else.
bool Sendable(const EntityState& e) {
    return e.id <= kMaxEntityId && static_cast<uint8_t>(e.kind) < kEntityKindCount && CoordinateInRange(e.x) &&
           CoordinateInRange(e.y) && (!HasMass(e.kind) || (e.mass <= kMaxMass && (e.flags & ~kFlagsMask) == 0));
}

bool ReadHeader(BitReader& r, uint32_t& frame, uint32_t& baseline) {
    if (!MessageCodec::ReadType(MessageType::Snapshot, r)) return false;
    frame = static_cast<uint32_t>(r.ReadVarUint(UINT32_MAX));
    // The bound keeps the baseline at frame 1 or later: frame 100 with 3 back gives 97. 0 back
    // means no baseline.
    const uint64_t back = r.ReadVarUint(frame > 0 ? frame - 1 : 0);
    baseline = back ? frame - static_cast<uint32_t>(back) : 0;
    return r.ok() && frame > 0;
}
}

// On false `w` may hold part of a packet, so the caller must not send it.
bool SnapshotCodec::Encode(const Snapshot& now, const Snapshot* baseline, BitWriter& w) {
    w.Clear();
    if (now.frame == 0 || now.entities.size() > kMaxSnapshotEntities) return false;
    for (const EntityState& e : now.entities)
        if (!Sendable(e)) return false;
    // A baseline that is not older cannot be told as frames back, so the snapshot goes whole
    // instead.
    if (baseline && (baseline->frame == 0 || baseline->frame >= now.frame)) baseline = nullptr;
    static const std::vector<EntityState> kNone;
    const std::vector<EntityState>& base = baseline ? baseline->entities : kNone;
    uint32_t records = 0;
    // The count stands before the records in the packet, so a first walk counts what the second
    // will write.
    EachRecord(base, now.entities, [&](uint32_t, const EntityState*, const EntityState*) { ++records; });

    MessageCodec::WriteType(MessageType::Snapshot, w);
    w.WriteVarUint(now.frame);
    w.WriteVarUint(baseline ? now.frame - baseline->frame : 0);
    w.WriteVarUint(records);
    int64_t previous = -1;
    bool valid = true;
    EachRecord(base, now.entities, [&](uint32_t id, const EntityState* was, const EntityState* is) {
        // A repeated or falling id would make the gap negative. Starting from -1, ids 4, 5, 9
        // travel as 4, 0, 3.
        if (id > kMaxEntityId || static_cast<int64_t>(id) <= previous) valid = false;
        if (!valid) return;
        w.WriteClassedUnsigned(static_cast<uint32_t>(id - previous - 1), kIdGapWidths);
        previous = id;
        // With no baseline each record is an addition, so `is` is not null and no bits are spent
        // on saying what happened.
        if (!baseline) return WriteWhole(*is, w);
        // Decode reads these as single bits, the low one first: 1 1 is removed, 1 0 added, and a
        // lone 0 changed.
        if (!is) return w.WriteBits(0b11, 2);               // removed
        if (!was || was->kind != is->kind) {                // added (or a new thing under an old id)
            w.WriteBits(0b01, 2);
            return WriteWhole(*is, w);
        }
        w.WriteBool(false);                                 // changed
        WriteChanges(*was, *is, Changes(*was, *is), w);
    });
    return valid && !w.overflowed();
}

// Reads the header alone, so true does not promise that Decode will accept the rest.
bool SnapshotCodec::Frames(std::span<const uint8_t> packet, uint32_t& frame, uint32_t& baseline) {
    BitReader r(packet);
    return ReadHeader(r, frame, baseline);
}

// `out` is left as it was on MissingBaseline, but may be partly filled on Malformed. It must not
// be a snapshot inside `known`: clearing it would empty the baseline being read.
SnapshotCodec::Result SnapshotCodec::Decode(std::span<const uint8_t> packet, const SnapshotRing& known, Snapshot& out) {
    BitReader r(packet);
    uint32_t frame = 0, baselineFrame = 0;
    if (!ReadHeader(r, frame, baselineFrame)) return Result::Malformed;
    const Snapshot* baseline = nullptr;
    if (baselineFrame) {
        baseline = known.Find(baselineFrame);
        if (!baseline) return Result::MissingBaseline;
    }
    static const std::vector<EntityState> kNone;
    const std::vector<EntityState>& base = baseline ? baseline->entities : kNone;
    const uint64_t records = r.ReadVarUint(kMaxRecords);
    out.frame = frame;
    out.entities.clear();
    out.entities.reserve(kMaxSnapshotEntities);
    size_t b = 0;
    int64_t previous = -1;
    auto keep = [&](const EntityState& e) {
        // Counts copied and new entities alike, so the result never outgrows the space reserved
        // above.
        if (out.entities.size() == kMaxSnapshotEntities) return false;
        out.entities.push_back(e);
        return true;
    };
    for (uint64_t i = 0; i < records; ++i) {
        const int64_t id = previous + 1 + r.ReadClassedUnsigned(kIdGapWidths);
        if (!r.ok() || id > kMaxEntityId) return Result::Malformed;
        previous = id;
        // Baseline entities passed over by the gap had no record, which means they are unchanged.
        while (b < base.size() && base[b].id < id)
            if (!keep(base[b++])) return Result::Malformed;
        const EntityState* was = b < base.size() && base[b].id == id ? &base[b] : nullptr;
        // Stepped past here whatever the record says, so a removed or replaced entity is not
        // copied later.
        if (was) ++b;
        EntityState e;
        e.id = static_cast<uint32_t>(id);
        // Without a baseline neither bit is read, matching Encode, and the record falls through to
        // the last branch.
        if (baseline && !r.ReadBool()) {   // changed
            if (!was) return Result::Malformed;
            e = *was;
            if (!ReadChanges(r, e) || !keep(e)) return Result::Malformed;
        } else if (baseline && r.ReadBool()) {  // removed
            if (!was) return Result::Malformed;
        } else {                            // added
            // `was` may be set here: an old id with a new kind is sent as an addition and takes
            // the old one's place.
            if (!ReadWhole(r, e) || !keep(e)) return Result::Malformed;
        }
    }
    // What follows the last record in the baseline is unchanged too.
    while (b < base.size())
        if (!keep(base[b++])) return Result::Malformed;
    return r.AtEnd() ? Result::Ok : Result::Malformed;
}
