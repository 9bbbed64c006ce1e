// Snapshots against a baseline: what comes out is the server's view exactly, whether the baseline
// is the last snapshot or an older one, and a delta whose baseline the client lost is refused
// until a snapshot it can read arrives.
#include "platform/net/SnapshotCodec.h"
#include "platform/net/MessageCodec.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {
EntityState Cell(uint32_t id, int32_t x, int32_t y, uint32_t mass, uint8_t angle = 0, uint8_t flags = 0) {
    return {id, EntityKind::Cell, x, y, angle, mass, flags};
}
EntityState Item(uint32_t id, EntityKind kind, int32_t x, int32_t y, uint8_t angle = 0) { return {id, kind, x, y, angle, 0, 0}; }

Snapshot View(uint32_t frame) {
    return {frame, {Cell(1, 0, 0, 10), Cell(4, -kCoordinateLimit, kCoordinateLimit, kMaxMass, 200, kFlagGhost | kFlagShield),
                    Item(7, EntityKind::Food, 100, 100), Item(8, EntityKind::MegaFood, -5, 3),
                    Item(40, EntityKind::GhostBonus, 0, 1), Item(900, EntityKind::Portal, 1, 1),
                    Item(kMaxEntityId, EntityKind::Bomb, 16, 16, 12)}};
}

std::vector<uint8_t> Encoded(const Snapshot& now, const Snapshot* baseline) {
    BitWriter w;
    EXPECT_TRUE(SnapshotCodec::Encode(now, baseline, w));
    return {w.bytes().begin(), w.bytes().end()};
}

// The next frame of a view: each change a match makes, one per entity.
Snapshot Next(const Snapshot& s) {
    Snapshot n = s;
    n.frame = s.frame + 2;
    auto at = [&](uint32_t id) { return std::find_if(n.entities.begin(), n.entities.end(), [&](auto& e) { return e.id == id; }); };
    at(1)->x += 30;                // moved a little
    at(1)->y -= 5000;              // and far (a portal)
    at(1)->mass += 1;              // ate a pellet
    at(4)->angle += 3;
    at(4)->flags ^= kFlagBoosting;
    at(4)->mass -= 40000;          // boosted away mass
    if (at(7) != n.entities.end()) n.entities.erase(at(7));         // pellet 7 eaten
    n.entities.insert(at(kMaxEntityId), Item(1000 + n.frame, EntityKind::Food, -7, 9));  // a pellet came in view
    at(900)->kind = at(900)->kind == EntityKind::Portal ? EntityKind::Food : EntityKind::Portal;  // an id reused
    at(kMaxEntityId)->x += 1;      // the bomb moves
    return n;
}
}

TEST(SnapshotCodec, AWholeSnapshotAndADeltaComeBackTheSame) {
    SnapshotRing ring;
    const Snapshot first = View(10);
    Snapshot out;
    ASSERT_EQ(SnapshotCodec::Decode(Encoded(first, nullptr), ring, out), SnapshotCodec::Result::Ok);
    EXPECT_EQ(out, first);
    ring.Store(out);

    const Snapshot second = Next(first);
    const auto delta = Encoded(second, &first);
    ASSERT_EQ(SnapshotCodec::Decode(delta, ring, out), SnapshotCodec::Result::Ok);
    EXPECT_EQ(out, second);
    EXPECT_LT(delta.size(), Encoded(second, nullptr).size());

    uint32_t frame = 0, baseline = 0;
    ASSERT_TRUE(SnapshotCodec::Frames(delta, frame, baseline));
    EXPECT_EQ(frame, 12u);
    EXPECT_EQ(baseline, 10u);

    // Nothing changed: a few bytes of header.
    Snapshot still = second;
    still.frame = 14;
    const auto quiet = Encoded(still, &second);
    EXPECT_LE(quiet.size(), 4u);
    ring.Store(out);
    ASSERT_EQ(SnapshotCodec::Decode(quiet, ring, out), SnapshotCodec::Result::Ok);
    EXPECT_EQ(out, still);
    ring.Store(out);
    // An empty view.
    ASSERT_EQ(SnapshotCodec::Decode(Encoded(Snapshot{20, {}}, &still), ring, out), SnapshotCodec::Result::Ok);
    EXPECT_TRUE(out.entities.empty());
}

TEST(SnapshotCodec, ALostBaselineWaitsForOneTheClientHas) {
    SnapshotRing server, client;
    Snapshot s = View(1), out;
    server.Store(s);
    ASSERT_EQ(SnapshotCodec::Decode(Encoded(s, nullptr), client, out), SnapshotCodec::Result::Ok);
    client.Store(out);
    uint32_t acked = out.frame;

    // Frame 3's delta is lost on the way; the client still acknowledges frame 1, so frame 5 is
    // against frame 1 and reads.
    const Snapshot lost = Next(s);
    server.Store(lost);
    Snapshot later = Next(lost);
    server.Store(later);
    ASSERT_EQ(SnapshotCodec::Decode(Encoded(later, server.Find(acked)), client, out), SnapshotCodec::Result::Ok);
    EXPECT_EQ(out, later);
    client.Store(out);
    acked = out.frame;

    // A delta against the frame that never arrived cannot be read: the client's state is untouched.
    Snapshot wrong = later;
    wrong.frame = 7;
    EXPECT_EQ(SnapshotCodec::Decode(Encoded(wrong, &lost), client, out), SnapshotCodec::Result::MissingBaseline);
    EXPECT_EQ(*client.Find(acked), later);

    // Once the acknowledged frame has left the server's ring, the server sends the view whole.
    for (uint32_t f = 9; f < 9 + 2 * SnapshotRing::kSize; f += 2) {
        later.frame = f;
        server.Store(later);
    }
    EXPECT_EQ(server.Find(acked), nullptr);
    later.frame += 2;
    ASSERT_EQ(SnapshotCodec::Decode(Encoded(later, server.Find(acked)), client, out), SnapshotCodec::Result::Ok);
    EXPECT_EQ(out, later);
}

TEST(SnapshotCodec, ASnapshotCutAtAnyByteIsRefused) {
    SnapshotRing ring;
    const Snapshot first = View(10);
    ring.Store(first);
    Snapshot out;
    for (const auto& bytes : {Encoded(first, nullptr), Encoded(Next(first), &first)}) {
        for (size_t n = 0; n < bytes.size(); ++n)
            EXPECT_EQ(SnapshotCodec::Decode(std::span(bytes).first(n), ring, out), SnapshotCodec::Result::Malformed) << n;
        auto longer = bytes;
        longer.push_back(0x80);
        EXPECT_EQ(SnapshotCodec::Decode(longer, ring, out), SnapshotCodec::Result::Malformed);
    }
}

TEST(SnapshotCodec, WhatNoWriterSendsIsRefused) {
    SnapshotRing ring;
    const Snapshot base = View(10);
    ring.Store(base);
    // Fields a kind has not are not sent, whatever they hold.
    Snapshot food{12, {Item(7, EntityKind::Food, 1, 1)}};
    food.entities[0].mass = 99;
    food.entities[0].angle = 9;
    Snapshot out;
    ASSERT_EQ(SnapshotCodec::Decode(Encoded(food, nullptr), ring, out), SnapshotCodec::Result::Ok);
    EXPECT_EQ(out.entities[0].mass, 0u);
    EXPECT_EQ(out.entities[0].angle, 0);

    struct Case {
        const char* what;
        std::function<void(BitWriter&)> write;
    };
    auto header = [](BitWriter& w, uint32_t frame, uint32_t back, uint32_t records) {
        MessageCodec::WriteType(MessageType::Snapshot, w);
        w.WriteVarUint(frame);
        w.WriteVarUint(back);
        w.WriteVarUint(records);
    };
    constexpr int kGap[4] = {2, 5, 9, 24};
    const std::vector<Case> cases = {
        {"frame 0", [&](BitWriter& w) { header(w, 0, 0, 0); }},
        {"a baseline before frame 1", [&](BitWriter& w) { header(w, 10, 10, 0); }},
        {"a change of an entity the baseline has not", [&](BitWriter& w) {
             header(w, 12, 2, 1); w.WriteClassedUnsigned(2, kGap); w.WriteBool(false); w.WriteBits(1, 4);
             w.WriteClassed(1, {4, 7, 11, 23}); w.WriteClassed(1, {4, 7, 11, 23}); }},
        {"a change of nothing", [&](BitWriter& w) {
             header(w, 12, 2, 1); w.WriteClassedUnsigned(1, kGap); w.WriteBool(false); w.WriteBits(0, 4); }},
        {"a mass for a pellet", [&](BitWriter& w) {
             header(w, 12, 2, 1); w.WriteClassedUnsigned(7, kGap); w.WriteBool(false); w.WriteBits(4, 4);
             w.WriteClassed(1, {3, 7, 13, 30}); }},
        {"a mass below zero", [&](BitWriter& w) {
             header(w, 12, 2, 1); w.WriteClassedUnsigned(1, kGap); w.WriteBool(false); w.WriteBits(4, 4);
             w.WriteClassed(-11, {3, 7, 13, 30}); }},
        {"a move off the coordinates", [&](BitWriter& w) {
             header(w, 12, 2, 1); w.WriteClassedUnsigned(4, kGap); w.WriteBool(false); w.WriteBits(1, 4);
             w.WriteClassed(-1, {4, 7, 11, 23}); w.WriteClassed(0, {4, 7, 11, 23}); }},
        {"a removal of an entity the baseline has not", [&](BitWriter& w) {
             header(w, 12, 2, 1); w.WriteClassedUnsigned(2, kGap); w.WriteBits(0b11, 2); }},
        {"an entity of no kind", [&](BitWriter& w) {
             header(w, 12, 0, 1); w.WriteClassedUnsigned(1, kGap); w.WriteBits(7, 3); w.WriteBits(0, 22); w.WriteBits(0, 22); }},
        {"an id past the last", [&](BitWriter& w) {
             header(w, 12, 0, 2);
             for (uint32_t gap : {kMaxEntityId, 0u}) {
                 w.WriteClassedUnsigned(gap, kGap); w.WriteBits(1, 3); w.WriteBits(kCoordinateLimit, 22); w.WriteBits(kCoordinateLimit, 22);
             } }},
        {"a position past the limit", [&](BitWriter& w) {
             header(w, 12, 0, 1); w.WriteClassedUnsigned(1, kGap); w.WriteBits(1, 3); w.WriteBits((1u << 22) - 1, 22);
             w.WriteBits(0, 22); }},
        {"more records than there can be", [&](BitWriter& w) { header(w, 12, 0, 2 * kMaxSnapshotEntities + 1); }},
    };
    for (const Case& c : cases) {
        BitWriter w;
        c.write(w);
        EXPECT_EQ(SnapshotCodec::Decode(w.bytes(), ring, out), SnapshotCodec::Result::Malformed) << c.what;
    }

    // A view past the cap is not written, and not read.
    Snapshot crowd{30, {}};
    for (uint32_t i = 0; i <= kMaxSnapshotEntities; ++i) crowd.entities.push_back(Item(i, EntityKind::Food, 0, 0));
    BitWriter w;
    EXPECT_FALSE(SnapshotCodec::Encode(crowd, nullptr, w));
    // Values a decoder would refuse are not sent.
    for (EntityState bad : {Item(1, EntityKind::Food, kCoordinateLimit + 1, 0), Cell(1, 0, 0, kMaxMass + 1),
                            Cell(1, 0, 0, 1, 0, 8), Item(kMaxEntityId + 1, EntityKind::Food, 0, 0)})
        EXPECT_FALSE(SnapshotCodec::Encode(Snapshot{30, {bad}}, nullptr, w));
    // Out of id order is a mistake of the caller, refused rather than sent wrong.
    Snapshot unordered{30, {Item(5, EntityKind::Food, 0, 0), Item(2, EntityKind::Food, 0, 0)}};
    EXPECT_FALSE(SnapshotCodec::Encode(unordered, nullptr, w));
}
