/*
 * Turns message structs into packets and back, field by field, through a BitWriter or BitReader.
 * An Encode and its Decode must name the same fields in the same order and widths, because the
 * wire carries no field names, and no lengths beyond those of texts and lists. Encoders clear the
 * writer, write the four-bit type and test for overflow once at the end; decoders check the type,
 * let the reader latch the first bad value and give one verdict at AtEnd. Discovery messages put a
 * magic before the type.
 */
#include "platform/net/MessageCodec.h"
#include <nlohmann/json.hpp>

namespace {
constexpr uint32_t kMaxFrame = UINT32_MAX;
constexpr uint32_t kMaxSeconds = 100000;
constexpr uint32_t kMaxCount = 1'000'000'000;

void WriteColour(QuantizedColor c, BitWriter& w) {
    w.WriteBits(c.r, 8);
    w.WriteBits(c.g, 8);
    w.WriteBits(c.b, 8);
    w.WriteBits(c.a, 8);
}

QuantizedColor ReadColour(BitReader& r) {
    QuantizedColor c;
    c.r = static_cast<uint8_t>(r.ReadBits(8));
    c.g = static_cast<uint8_t>(r.ReadBits(8));
    c.b = static_cast<uint8_t>(r.ReadBits(8));
    c.a = static_cast<uint8_t>(r.ReadBits(8));
    return c;
}

// No team, two teams or four tag colours: -1 to 3, sent as 0 to 4.
void WriteTeam(int8_t team, BitWriter& w) { w.WriteBits(static_cast<uint64_t>(team + 1), 3); }

// Three bits can say 0 to 7, so 5 to 7 fail. 0 comes back as -1 and 4 as 3. The value returned
// after a failure means nothing, as the latch has already condemned the packet.
int8_t ReadTeam(BitReader& r) {
    const uint64_t v = r.ReadBits(3);
    if (v > 4) r.Fail();
    return static_cast<int8_t>(static_cast<int>(v) - 1);
}

void WriteCoordinate(int32_t steps, BitWriter& w) { w.WriteVarInt(steps); }
// The range is checked on the 64-bit number, before the cast to 32 bits.
int32_t ReadCoordinate(BitReader& r) {
    return static_cast<int32_t>(r.ReadVarInt(-kCoordinateLimit, kCoordinateLimit));
}

// `max` is itself 32 bits wide, so the cast cannot drop anything.
uint32_t ReadUint(BitReader& r, uint32_t max) { return static_cast<uint32_t>(r.ReadVarUint(max)); }

bool Done(const BitWriter& w) { return !w.overflowed(); }

// The packet's type, then its fields by `read`, then nothing more.
template <class F>
bool Read(std::span<const uint8_t> packet, MessageType type, F&& read) {
    BitReader r(packet);
    // Another type ends here before `read` runs, so `out` is still untouched.
    if (!MessageCodec::ReadType(type, r)) return false;
    read(r);
    // `read` need not test each field: after a failure it runs on over zeros, and the result is
    // decided here.
    return r.AtEnd();
}

// Discovery datagrams arrive on the game's port beside ENet's: the magic comes first.
void WriteMagic(BitWriter& w) { w.WriteBytes(kDiscoveryMagic); }
bool ReadMagic(BitReader& r) {
    std::array<uint8_t, 4> magic{};
    r.ReadBytes(magic);
    return r.ok() && magic == kDiscoveryMagic;
}
}

// Looks at the type only: the fields behind it may still turn out bad in Decode. A leading magic
// is stepped over first, so one call serves both game packets and discovery datagrams.
std::optional<MessageType> MessageCodec::TypeOf(std::span<const uint8_t> packet) {
    BitReader r(packet);
    if (packet.size() >= kDiscoveryMagic.size() && std::equal(kDiscoveryMagic.begin(), kDiscoveryMagic.end(), packet.begin())) {
        std::array<uint8_t, 4> magic{};
        r.ReadBytes(magic);
    }
    const uint64_t t = r.ReadBits(4);
    // Takes the type numbers as one run from Hello to DiscoveryAnswer. A type added outside that
    // run would be reported as none, and one above 15 would not fit the four bits.
    if (!r.ok() || t < static_cast<uint8_t>(MessageType::Hello) || t > static_cast<uint8_t>(MessageType::DiscoveryAnswer))
        return std::nullopt;
    return static_cast<MessageType>(t);
}

bool MessageCodec::Encode(const HelloMessage& m, BitWriter& w) {
    w.Clear();
    WriteType(MessageType::Hello, w);
    w.WriteVarUint(m.protocolVersion);
    w.WriteString(m.nickname, kMaxNameBytes);
    w.WriteVarUint(m.skin);
    w.WriteVarUint(m.font);
    WriteColour(m.colour, w);
    // All 64 bits go raw: a varint of a large token would take ten groups, 80 bits.
    w.WriteBits(m.token, 64);
    // A refusal this late leaves part of a message in the writer, so its bytes count only when
    // Encode gives true.
    if (m.mode >= kModeCount) return false;
    w.WriteBits(m.mode, 8);
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, HelloMessage& out) {
    return Read(packet, MessageType::Hello, [&](BitReader& r) {
        out.protocolVersion = ReadUint(r, UINT32_MAX);
        r.ReadString(out.nickname, kMaxNameBytes);
        out.skin = ReadUint(r, kMaxCatalogueIndex);
        out.font = ReadUint(r, kMaxCatalogueIndex);
        out.colour = ReadColour(r);
        out.token = r.ReadBits(64);
        out.mode = static_cast<uint8_t>(r.ReadBits(8));
        if (out.mode >= kModeCount) r.Fail();
    });
}

bool MessageCodec::Encode(const WelcomeMessage& m, BitWriter& w) {
    w.Clear();
    WriteType(MessageType::Welcome, w);
    w.WriteVarUint(m.room);
    w.WriteBits(m.mode, 2);
    w.WriteVarUint(m.cellId);
    w.WriteVarUint(m.frame);
    w.WriteBits(m.token, 64);
    // Decode has the same cap and would refuse a longer list, so it is not sent.
    if (m.sceneValues.size() > kMaxSceneValues) return false;
    w.WriteVarUint(m.sceneValues.size());
    for (const SceneValueText& v : m.sceneValues) {
        // WriteString would cut a long text and go on. A cut path names another key, and a cut
        // JSON value breaks or changes, as 1234 does to 12, so both are refused whole.
        if (v.path.size() > kMaxScenePathBytes || v.json.size() > kMaxSceneValueBytes) return false;
        w.WriteString(v.path, kMaxScenePathBytes);
        w.WriteString(v.json, kMaxSceneValueBytes);
    }
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, WelcomeMessage& out) {
    return Read(packet, MessageType::Welcome, [&](BitReader& r) {
        out.room = ReadUint(r, UINT32_MAX);
        out.mode = static_cast<uint8_t>(r.ReadBits(2));
        out.cellId = ReadUint(r, kMaxEntityId);
        out.frame = ReadUint(r, kMaxFrame);
        out.token = r.ReadBits(64);
        // The cap bounds the loop whatever count the packet claims, and the ok test in the loop
        // stops it at the first short read.
        const size_t n = ReadUint(r, kMaxSceneValues);
        out.sceneValues.clear();
        for (size_t i = 0; i < n && r.ok(); ++i) {
            SceneValueText v;
            r.ReadString(v.path, kMaxScenePathBytes);
            r.ReadString(v.json, kMaxSceneValueBytes);
            // A value is one JSON value (JSON has no NaN or infinity), under a "section/key" path.
            if (!r.ok() || v.path.empty() || v.path.find('/') == std::string::npos ||
                nlohmann::json::parse(v.json, nullptr, false).is_discarded()) {
                // The parser is told not to throw: broken text comes back as a discarded value and
                // ends here like any other bad field.
                r.Fail();
                break;
            }
            out.sceneValues.push_back(std::move(v));
        }
    });
}

bool MessageCodec::Encode(const RefusalMessage& m, BitWriter& w) {
    w.Clear();
    WriteType(MessageType::Refusal, w);
    w.WriteBits(static_cast<uint8_t>(m.reason), 4);
    w.WriteVarUint(m.serverVersion);
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, RefusalMessage& out) {
    return Read(packet, MessageType::Refusal, [&](BitReader& r) {
        const uint64_t reason = r.ReadBits(4);
        // Four bits can say 0 to 15, but 0 and anything past kLastRefusalReason name no reason.
        if (reason < 1 || reason > kLastRefusalReason) r.Fail();
        out.reason = static_cast<RefusalReason>(reason);
        out.serverVersion = ReadUint(r, UINT32_MAX);
    });
}

bool MessageCodec::Encode(const AppearanceMessage& m, BitWriter& w) {
    w.Clear();
    WriteType(MessageType::Appearance, w);
    w.WriteVarUint(m.entityId);
    w.WriteString(m.name, kMaxNameBytes);
    w.WriteVarUint(m.skin);
    w.WriteVarUint(m.font);
    WriteColour(m.colour, w);
    WriteTeam(m.team, w);
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, AppearanceMessage& out) {
    return Read(packet, MessageType::Appearance, [&](BitReader& r) {
        out.entityId = ReadUint(r, kMaxEntityId);
        r.ReadString(out.name, kMaxNameBytes);
        out.skin = ReadUint(r, kMaxCatalogueIndex);
        out.font = ReadUint(r, kMaxCatalogueIndex);
        out.colour = ReadColour(r);
        out.team = ReadTeam(r);
    });
}

bool MessageCodec::Encode(const InputMessage& m, BitWriter& w) {
    w.Clear();
    // Frames count from 0, so frame 0 has one sample to send and frame 2 has up to three. The sum
    // is made in 64 bits because UINT32_MAX plus 1 would wrap to 0 in 32 and refuse every count.
    if (m.count < 1 || m.count > kInputRepeat || m.count > uint64_t{m.clientFrame} + 1) return false;
    WriteType(MessageType::Input, w);
    w.WriteVarUint(m.clientFrame);
    // The acknowledged snapshot is older than nothing in particular: sent whole.
    w.WriteVarUint(m.lastSnapshot);
    // Counts 1 to 4 travel as 0 to 3, so kInputRepeat cannot grow past 4 without a wider field
    // here and in Decode.
    w.WriteBits(m.count - 1u, 2);
    for (size_t i = 0; i < m.count; ++i) {
        // The cast keeps the bit pattern: -1 goes out as 255, and Decode's cast to int8_t makes it
        // -1 again.
        w.WriteBits(static_cast<uint8_t>(m.samples[i].stick.x), 8);
        w.WriteBits(static_cast<uint8_t>(m.samples[i].stick.y), 8);
        w.WriteBits(m.samples[i].buttons, 2);
    }
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, InputMessage& out) {
    return Read(packet, MessageType::Input, [&](BitReader& r) {
        out.clientFrame = ReadUint(r, kMaxFrame);
        out.lastSnapshot = ReadUint(r, kMaxFrame);
        out.count = static_cast<uint8_t>(r.ReadBits(2) + 1);
        // Samples of frames before the first one are not there to repeat.
        if (out.count > uint64_t{out.clientFrame} + 1) r.Fail();
        // Slots past `count` are left empty rather than holding an earlier packet's samples.
        out.samples = {};
        for (size_t i = 0; i < out.count; ++i) {
            const auto x = static_cast<int8_t>(r.ReadBits(8));
            const auto y = static_cast<int8_t>(r.ReadBits(8));
            if (!StickInRange(x, y)) r.Fail();
            out.samples[i].stick = {x, y};
            out.samples[i].buttons = static_cast<uint8_t>(r.ReadBits(2));
        }
    });
}

// The kind decides which fields follow, so each case here must match the same case in Decode; the
// other fields of `m` are not sent.
bool MessageCodec::Encode(const MatchEventMessage& m, BitWriter& w) {
    w.Clear();
    WriteType(MessageType::MatchEvent, w);
    w.WriteBits(static_cast<uint8_t>(m.kind), 3);
    switch (m.kind) {
        case MatchEventKind::KillNotice:
            w.WriteVarUint(m.eater);
            w.WriteVarUint(m.eaten);
            break;
        case MatchEventKind::Notice:
            // A notice over the cap is refused, where a nickname would be cut.
            if (m.noticeType > 2 || m.text.size() > kMaxNoticeBytes) return false;
            w.WriteBits(m.noticeType, 2);
            w.WriteString(m.text, kMaxNoticeBytes);
            break;
        case MatchEventKind::ZoneStage:
            w.WriteVarUint(m.stage);
            w.WriteVarUint(m.seconds);
            WriteCoordinate(m.centreX, w);
            WriteCoordinate(m.centreY, w);
            WriteCoordinate(m.sizeX, w);
            WriteCoordinate(m.sizeY, w);
            break;
        case MatchEventKind::TagWin: WriteTeam(m.team, w); break;
        case MatchEventKind::Closing: w.WriteVarUint(m.seconds); break;
        case MatchEventKind::LifeEnd:
            w.WriteBits(static_cast<uint8_t>(m.reason), 3);
            w.WriteVarUint(m.score);
            w.WriteVarUint(m.kills);
            w.WriteVarUint(m.millisecondsAlive);
            w.WriteVarUint(m.place);
            break;
    }
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, MatchEventMessage& out) {
    return Read(packet, MessageType::MatchEvent, [&](BitReader& r) {
        // Only the fields of one kind are read below; the rest get their defaults instead of an
        // earlier event's values.
        out = MatchEventMessage{};
        const uint64_t kind = r.ReadBits(3);
        // Leaves before the cast, so the switch meets only kinds below the count.
        if (kind >= kMatchEventKindCount) return r.Fail();
        out.kind = static_cast<MatchEventKind>(kind);
        switch (out.kind) {
            case MatchEventKind::KillNotice:
                out.eater = ReadUint(r, kMaxEntityId);
                out.eaten = ReadUint(r, kMaxEntityId);
                break;
            case MatchEventKind::Notice:
                out.noticeType = static_cast<uint8_t>(r.ReadBits(2));
                if (out.noticeType > 2) r.Fail();
                r.ReadString(out.text, kMaxNoticeBytes);
                break;
            case MatchEventKind::ZoneStage:
                out.stage = static_cast<uint8_t>(ReadUint(r, 255));
                out.seconds = ReadUint(r, kMaxSeconds);
                out.centreX = ReadCoordinate(r);
                out.centreY = ReadCoordinate(r);
                out.sizeX = ReadCoordinate(r);
                out.sizeY = ReadCoordinate(r);
                // Sizes travel as signed coordinates, like the centre, which may be negative; a
                // size may not.
                if (out.sizeX < 0 || out.sizeY < 0) r.Fail();
                break;
            case MatchEventKind::TagWin:
                out.team = ReadTeam(r);
                // ReadTeam lets a missing team by, as an appearance may have none, but a win must
                // name one.
                if (out.team == kNoTeam) r.Fail();
                break;
            case MatchEventKind::Closing: out.seconds = ReadUint(r, kMaxSeconds); break;
            case MatchEventKind::LifeEnd: {
                const uint64_t reason = r.ReadBits(3);
                if (reason >= kLifeEndReasonCount) r.Fail();
                out.reason = static_cast<LifeEndReason>(reason);
                out.score = ReadUint(r, kMaxMass);
                out.kills = ReadUint(r, kMaxCount);
                // 32 bits of milliseconds last about 49 days.
                out.millisecondsAlive = ReadUint(r, UINT32_MAX);
                out.place = ReadUint(r, kMaxCount);
                break;
            }
        }
    });
}

bool MessageCodec::Encode(const ContinueRequestMessage& m, BitWriter& w) {
    w.Clear();
    WriteType(MessageType::ContinueRequest, w);
    w.WriteVarUint(m.life);
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, ContinueRequestMessage& out) {
    return Read(packet, MessageType::ContinueRequest, [&](BitReader& r) { out.life = ReadUint(r, UINT32_MAX); });
}

bool MessageCodec::Encode(const ContinueAnswerMessage& m, BitWriter& w) {
    w.Clear();
    WriteType(MessageType::ContinueAnswer, w);
    w.WriteVarUint(m.life);
    w.WriteBool(m.granted);
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, ContinueAnswerMessage& out) {
    return Read(packet, MessageType::ContinueAnswer, [&](BitReader& r) {
        out.life = ReadUint(r, UINT32_MAX);
        out.granted = r.ReadBool();
    });
}

// Takes at most 108 bits, or 14 bytes: magic 32, type 4, version up to 40, nonce 32. That fits the
// 64-byte writer of DiscoveryProbe.
bool MessageCodec::Encode(const DiscoveryQueryMessage& m, BitWriter& w) {
    w.Clear();
    WriteMagic(w);
    WriteType(MessageType::DiscoveryQuery, w);
    w.WriteVarUint(m.protocolVersion);
    w.WriteBits(m.nonce, 32);
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, DiscoveryQueryMessage& out) {
    BitReader r(packet);
    // Read cannot serve here, as it expects the type at the very start. The magic is read first to
    // bring the reader to the type, and a mismatch in either returns before `out` is touched.
    if (!ReadMagic(r) || !ReadType(MessageType::DiscoveryQuery, r)) return false;
    out.protocolVersion = ReadUint(r, UINT32_MAX);
    out.nonce = static_cast<uint32_t>(r.ReadBits(32));
    return r.AtEnd();
}

bool MessageCodec::Encode(const DiscoveryAnswerMessage& m, BitWriter& w) {
    w.Clear();
    if (m.rooms.size() > kMaxRooms) return false;
    WriteMagic(w);
    WriteType(MessageType::DiscoveryAnswer, w);
    w.WriteVarUint(m.protocolVersion);
    w.WriteBits(m.nonce, 32);
    w.WriteVarUint(m.rooms.size());
    for (const RoomInfo& room : m.rooms) {
        w.WriteVarUint(room.room);
        w.WriteBits(room.mode, 2);
        w.WriteVarUint(room.people);
        w.WriteVarUint(room.bots);
        w.WriteVarUint(room.mostPeople);
    }
    return Done(w);
}

bool MessageCodec::Decode(std::span<const uint8_t> packet, DiscoveryAnswerMessage& out) {
    BitReader r(packet);
    if (!ReadMagic(r) || !ReadType(MessageType::DiscoveryAnswer, r)) return false;
    out.protocolVersion = ReadUint(r, UINT32_MAX);
    out.nonce = static_cast<uint32_t>(r.ReadBits(32));
    const size_t n = ReadUint(r, kMaxRooms);
    out.rooms.clear();
    for (size_t i = 0; i < n && r.ok(); ++i) {
        RoomInfo room;
        room.room = ReadUint(r, UINT32_MAX);
        room.mode = static_cast<uint8_t>(r.ReadBits(2));
        // The cap makes the narrowing exact; without it 65537 would read as 1.
        room.people = static_cast<uint16_t>(ReadUint(r, UINT16_MAX));
        room.bots = static_cast<uint16_t>(ReadUint(r, UINT16_MAX));
        room.mostPeople = static_cast<uint16_t>(ReadUint(r, UINT16_MAX));
        // 10 people of at most 50 pass, 51 of 50 fail.
        if (room.people > room.mostPeople) r.Fail();
        // A room cut short or out of range does not enter the list.
        if (r.ok()) out.rooms.push_back(room);
    }
    return r.AtEnd();
}
