#pragma once
#include "platform/net/BitReader.h"
#include "platform/net/BitWriter.h"
#include "platform/net/NetMessages.h"
#include <optional>
#include <span>

// One encode and one decode per message (the snapshot's, which needs a baseline, is SnapshotCodec's).
// Encode starts the writer afresh and gives false only when the message outgrew the writer's cap.
// Decode takes the whole packet: it gives false, leaving `out` unspecified, for a packet of another
// type, one cut short or followed by more bytes, and for any value out of its range.
class MessageCodec {
public:
    // The type a packet says it is, if it names one.
    static std::optional<MessageType> TypeOf(std::span<const uint8_t> packet);

    static bool Encode(const HelloMessage& m, BitWriter& w);
    static bool Encode(const WelcomeMessage& m, BitWriter& w);
    static bool Encode(const RefusalMessage& m, BitWriter& w);
    static bool Encode(const AppearanceMessage& m, BitWriter& w);
    static bool Encode(const InputMessage& m, BitWriter& w);
    static bool Encode(const MatchEventMessage& m, BitWriter& w);
    static bool Encode(const ContinueRequestMessage& m, BitWriter& w);
    static bool Encode(const ContinueAnswerMessage& m, BitWriter& w);
    static bool Encode(const DiscoveryQueryMessage& m, BitWriter& w);
    static bool Encode(const DiscoveryAnswerMessage& m, BitWriter& w);

    static bool Decode(std::span<const uint8_t> packet, HelloMessage& out);
    static bool Decode(std::span<const uint8_t> packet, WelcomeMessage& out);
    static bool Decode(std::span<const uint8_t> packet, RefusalMessage& out);
    static bool Decode(std::span<const uint8_t> packet, AppearanceMessage& out);
    static bool Decode(std::span<const uint8_t> packet, InputMessage& out);
    static bool Decode(std::span<const uint8_t> packet, MatchEventMessage& out);
    static bool Decode(std::span<const uint8_t> packet, ContinueRequestMessage& out);
    static bool Decode(std::span<const uint8_t> packet, ContinueAnswerMessage& out);
    static bool Decode(std::span<const uint8_t> packet, DiscoveryQueryMessage& out);
    static bool Decode(std::span<const uint8_t> packet, DiscoveryAnswerMessage& out);

    // The pieces SnapshotCodec shares.
    static void WriteType(MessageType t, BitWriter& w) { w.WriteBits(static_cast<uint8_t>(t), 4); }
    static bool ReadType(MessageType t, BitReader& r) { return r.ReadBits(4) == static_cast<uint8_t>(t) && r.ok(); }
};
