// Every message survives its trip, and nothing else decodes: a packet cut at any byte, one with a
// byte more, one of another type, and values out of their range are all refused.
#include "platform/net/MessageCodec.h"
#include "platform/net/SnapshotCodec.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <variant>

namespace {
using AnyMessage = std::variant<HelloMessage, WelcomeMessage, RefusalMessage, AppearanceMessage, InputMessage,
                                MatchEventMessage, ContinueRequestMessage, ContinueAnswerMessage, DiscoveryQueryMessage,
                                DiscoveryAnswerMessage>;

// Encodes whichever message the variant holds and copies the bytes out, because the writer ends
// with this function. A refused encode is reported as a failure here, but the caller still gets
// whatever was written.
std::vector<uint8_t> Bytes(const AnyMessage& m) {
    BitWriter w;
    EXPECT_TRUE(std::visit([&](const auto& msg) { return MessageCodec::Encode(msg, w); }, m));
    return {w.bytes().begin(), w.bytes().end()};
}

// Decodes as the same type as `like`; the decoded message, if any.
std::optional<AnyMessage> DecodeLike(const AnyMessage& like, std::span<const uint8_t> bytes) {
    // The visit is there to choose the type at compile time. The contents of `like` are not read,
    // and decoding starts from a default message, so a field the decoder leaves out cannot seem
    // right by carrying over the sample's value.
    return std::visit(
        [&](const auto& msg) -> std::optional<AnyMessage> {
            std::decay_t<decltype(msg)> out;
            if (!MessageCodec::Decode(bytes, out)) return std::nullopt;
            return out;
        },
        like);
}

// Callers then set the fields that belong to the kind. The rest stay at their defaults, so that
// the whole message can be compared after decoding.
MatchEventMessage Event(MatchEventKind kind) {
    MatchEventMessage e;
    e.kind = kind;
    return e;
}

// Messages that must be accepted, many with values at the edge of their range, so that they mark
// the near side of the limits tested in ValuesOutOfRangeAreRefused. Several types also appear with
// default fields.
std::vector<AnyMessage> Samples() {
    // The nickname mixes characters of two, three and four bytes in UTF-8.
    HelloMessage hello{kProtocolVersion, "Ünal 小明 🙂", 12, 3, {255, 128, 0, 255}, 0x0123456789abcdefULL, 3};
    // The 64-bit value has all its bits set, and the scene values pair a path with a piece of JSON
    // text, here an array and a number.
    WelcomeMessage welcome{7, 3, 4242, 123456, ~0ULL, {{"arena/areaRangeX", "[-500,500]"}, {"cell/maxMass", "4000"}}};
    InputMessage input;
    input.clientFrame = 900;
    input.lastSnapshot = 880;
    input.count = 4;
    // A stick may be no longer than 127. The second sample is just inside: 90 * 90 + 89 * 89 =
    // 16021, against 127 * 127 = 16129.
    input.samples = {InputSample{{127, 0}, kButtonBoost}, InputSample{{-90, 89}, 0}, InputSample{{0, -127}, kButtonBomb},
                     InputSample{{0, 0}, kButtonBoost | kButtonBomb}};
    MatchEventMessage kill = Event(MatchEventKind::KillNotice);
    kill.eater = 3;
    kill.eaten = kMaxEntityId;
    MatchEventMessage notice = Event(MatchEventKind::Notice);
    notice.noticeType = 2;
    notice.text = "Arena closing";
    MatchEventMessage zone = Event(MatchEventKind::ZoneStage);
    zone.stage = 3;
    zone.seconds = 30;
    // The coordinate limit itself is allowed, and so is a size of 0 below. One step further in
    // either is refused.
    zone.centreX = -kCoordinateLimit;
    zone.centreY = 5000;
    zone.sizeX = 1600;
    zone.sizeY = 0;
    MatchEventMessage tag = Event(MatchEventKind::TagWin);
    tag.team = 3;
    MatchEventMessage closing = Event(MatchEventKind::Closing);
    closing.seconds = 10;
    MatchEventMessage life = Event(MatchEventKind::LifeEnd);
    life.reason = LifeEndReason::LostConnection;
    life.score = 1234;
    life.kills = 5;
    life.millisecondsAlive = 183000;
    life.place = 2;
    // The third and fifth numbers of a room are the people in it and the most it holds, so both
    // rooms here are within their size.
    DiscoveryAnswerMessage rooms{kProtocolVersion, 99, {{1, 0, 3, 17, 10}, {2, 3, 0, 20, 12}}};
    return {hello, HelloMessage{}, welcome, WelcomeMessage{},
            RefusalMessage{RefusalReason::VersionMismatch, 9}, RefusalMessage{RefusalReason::TooMuchTraffic, 1},
            AppearanceMessage{kMaxEntityId, "Bot", kMaxCatalogueIndex, 0, {1, 2, 3, 4}, kNoTeam},
            AppearanceMessage{5, "", 0, kMaxCatalogueIndex, {}, 3},
            input, InputMessage{}, InputMessage{UINT32_MAX, UINT32_MAX, 4, {}},
            kill, notice, zone, tag, closing, life,
            ContinueRequestMessage{3}, ContinueAnswerMessage{3, true}, ContinueAnswerMessage{},
            DiscoveryQueryMessage{kProtocolVersion, 0xdeadbeef}, rooms, DiscoveryAnswerMessage{}};
}
}

TEST(MessageCodec, EveryMessageComesBackTheSame) {
    for (const AnyMessage& m : Samples()) {
        const std::vector<uint8_t> bytes = Bytes(m);
        const auto back = DecodeLike(m, bytes);
        // Has to be an ASSERT, because the next line reads through the optional.
        ASSERT_TRUE(back) << "message " << m.index();
        EXPECT_TRUE(*back == m) << "message " << m.index();
        // TypeOf must recognise the type from the bytes alone, including the discovery messages.
        EXPECT_TRUE(MessageCodec::TypeOf(bytes)) << "message " << m.index();
    }
}

// Tries every shorter length, the empty packet included. Fields are packed by bits, yet the last
// byte still holds some of the message, so losing it must be noticed.
TEST(MessageCodec, APacketCutShortOrLengthenedIsRefused) {
    for (const AnyMessage& m : Samples()) {
        const std::vector<uint8_t> bytes = Bytes(m);
        for (size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(DecodeLike(m, std::span(bytes).first(n))) << "message " << m.index() << " cut at " << n;
        std::vector<uint8_t> longer = bytes;
        // A zero byte looks most like padding, so a decoder has to check that nothing is left
        // over, not just that what is left is zero.
        longer.push_back(0);
        EXPECT_FALSE(DecodeLike(m, longer)) << "message " << m.index();
    }
}

TEST(MessageCodec, APacketOfAnotherTypeIsRefused) {
    const auto samples = Samples();
    for (const AnyMessage& a : samples)
        for (const AnyMessage& b : samples)
            if (a.index() != b.index()) {
                EXPECT_FALSE(DecodeLike(b, Bytes(a))) << a.index() << " read as " << b.index();
            }
}

TEST(MessageCodec, ValuesOutOfRangeAreRefused) {
    // Each case writes a message by hand with one value past its range.
    struct Case {
        const char* what;
        AnyMessage like;
        // Writes the fields straight to the writer, because Encode may refuse the very values
        // under test. The order and widths must follow the decoder's layout, or the packet is
        // refused for another reason than the one named.
        std::function<void(BitWriter&)> write;
    };
    auto type = [](MessageType t, BitWriter& w) { MessageCodec::WriteType(t, w); };
    const std::vector<Case> cases = {
        {"a stick past 127", InputMessage{}, [&](BitWriter& w) {
             // The two bits after the frame numbers hold the sample count less one, so 0 means one
             // sample. A byte can hold -128, but the stick range is even on both sides and ends at
             // -127.
             type(MessageType::Input, w); w.WriteVarUint(5); w.WriteVarUint(0); w.WriteBits(0, 2);
             w.WriteBits(static_cast<uint8_t>(int8_t{-128}), 8); w.WriteBits(0, 8); w.WriteBits(0, 2); }},
        {"a stick longer than 1", InputMessage{}, [&](BitWriter& w) {
             // Each axis is within its range, but together they give 127 * 127 * 2 = 32258, twice
             // the square of the longest stick allowed.
             type(MessageType::Input, w); w.WriteVarUint(5); w.WriteVarUint(0); w.WriteBits(0, 2);
             w.WriteBits(127, 8); w.WriteBits(127, 8); w.WriteBits(0, 2); }},
        {"repeats of frames before the first", InputMessage{}, [&](BitWriter& w) {
             // A count written as 3 means four samples. Ending at frame 1, they would reach back
             // to frame -2.
             type(MessageType::Input, w); w.WriteVarUint(1); w.WriteVarUint(0); w.WriteBits(3, 2);
             for (int i = 0; i < 4; ++i) { w.WriteBits(0, 8); w.WriteBits(0, 8); w.WriteBits(0, 2); } }},
        {"a skin past the catalogue", HelloMessage{}, [&](BitWriter& w) {
             type(MessageType::Hello, w); w.WriteVarUint(1); w.WriteString("a", 64); w.WriteVarUint(kMaxCatalogueIndex + 1);
             w.WriteVarUint(0); w.WriteBits(0, 32); w.WriteBits(0, 64); }},
        {"a nickname past its cap", HelloMessage{}, [&](BitWriter& w) {
             type(MessageType::Hello, w); w.WriteVarUint(1); w.WriteString(std::string(kMaxNameBytes + 1, 'a'), 1000);
             w.WriteVarUint(0); w.WriteVarUint(0); w.WriteBits(0, 32); w.WriteBits(0, 64); }},
        {"a nickname that is not UTF-8", HelloMessage{}, [&](BitWriter& w) {
             type(MessageType::Hello, w); w.WriteVarUint(1); w.WriteString("\xc0\xaf", 64);
             w.WriteVarUint(0); w.WriteVarUint(0); w.WriteBits(0, 32); w.WriteBits(0, 64); }},
        {"a mode past the four", HelloMessage{}, [&](BitWriter& w) {
             // Modes run from 0 to kModeCount - 1, so the count itself is the first value outside.
             type(MessageType::Hello, w); w.WriteVarUint(1); w.WriteString("a", 64); w.WriteVarUint(0);
             w.WriteVarUint(0); w.WriteBits(0, 32); w.WriteBits(0, 64); w.WriteBits(kModeCount, 8); }},
        {"a length of a billion", HelloMessage{}, [&](BitWriter& w) {
             // The packet ends right after the length, so the claimed size has nothing behind it.
             type(MessageType::Hello, w); w.WriteVarUint(1); w.WriteVarUint(1'000'000'000); }},
        {"a refusal of no reason", RefusalMessage{}, [&](BitWriter& w) {
             type(MessageType::Refusal, w); w.WriteBits(0, 4); w.WriteVarUint(1); }},
        {"a team past the tag colours", AppearanceMessage{}, [&](BitWriter& w) {
             // The team has three bits, which leaves room for values such as 5 that name no team.
             type(MessageType::Appearance, w); w.WriteVarUint(1); w.WriteString("a", 64); w.WriteVarUint(0);
             w.WriteVarUint(0); w.WriteBits(0, 32); w.WriteBits(5, 3); }},
        {"an event of no kind", MatchEventMessage{}, [&](BitWriter& w) {
             type(MessageType::MatchEvent, w); w.WriteBits(7, 3); }},
        {"a tag win of no colour", MatchEventMessage{}, [&](BitWriter& w) {
             // Event kind 3 is a tag win. The team that follows is 0, which names no winner.
             type(MessageType::MatchEvent, w); w.WriteBits(3, 3); w.WriteBits(0, 3); }},
        {"a zone of negative size", MatchEventMessage{}, [&](BitWriter& w) {
             // Kind 2 is a zone stage, followed by the stage, the seconds, the centre and then the
             // size. The numbers are signed, so -1 can be written and the decoder has to refuse
             // it.
             type(MessageType::MatchEvent, w); w.WriteBits(2, 3); w.WriteVarUint(0); w.WriteVarUint(1);
             w.WriteVarInt(0); w.WriteVarInt(0); w.WriteVarInt(-1); w.WriteVarInt(1); }},
        {"a zone off the coordinates", MatchEventMessage{}, [&](BitWriter& w) {
             // The other values are valid; the centre is one step past the limit that the zone in
             // Samples reaches on the negative side.
             type(MessageType::MatchEvent, w); w.WriteBits(2, 3); w.WriteVarUint(0); w.WriteVarUint(1);
             w.WriteVarInt(kCoordinateLimit + 1); w.WriteVarInt(0); w.WriteVarInt(1); w.WriteVarInt(1); }},
        {"a welcome value that is not JSON", WelcomeMessage{}, [&](BitWriter& w) {
             // The value is well-formed text, but JSON has no NaN.
             type(MessageType::Welcome, w); w.WriteVarUint(1); w.WriteBits(0, 2); w.WriteVarUint(1); w.WriteVarUint(1);
             w.WriteBits(0, 64); w.WriteVarUint(1); w.WriteString("cell/maxMass", 64); w.WriteString("NaN", 512); }},
        {"more welcome values than the cap", WelcomeMessage{}, [&](BitWriter& w) {
             type(MessageType::Welcome, w); w.WriteVarUint(1); w.WriteBits(0, 2); w.WriteVarUint(1); w.WriteVarUint(1);
             w.WriteBits(0, 64); w.WriteVarUint(kMaxSceneValues + 1); }},
        {"a room of more people than it holds", DiscoveryAnswerMessage{}, [&](BitWriter& w) {
             // The magic comes before the type in discovery packets. The room lists 11 people with
             // space for 10.
             w.WriteBytes(kDiscoveryMagic); type(MessageType::DiscoveryAnswer, w); w.WriteVarUint(1); w.WriteBits(0, 32);
             w.WriteVarUint(1); w.WriteVarUint(1); w.WriteBits(0, 2); w.WriteVarUint(11); w.WriteVarUint(0); w.WriteVarUint(10); }},
        {"a discovery answer without its magic", DiscoveryAnswerMessage{}, [&](BitWriter& w) {
             // Apart from the magic this is a complete answer with no rooms, so its absence is the
             // one thing to refuse.
             type(MessageType::DiscoveryAnswer, w); w.WriteVarUint(1); w.WriteBits(0, 32); w.WriteVarUint(0); }},
    };
    for (const Case& c : cases) {
        BitWriter w;
        c.write(w);
        // If the writer had run out of room, the packet would be cut short and refused for that,
        // and the case would prove nothing.
        ASSERT_FALSE(w.overflowed());
        EXPECT_FALSE(DecodeLike(c.like, w.bytes())) << c.what;
    }
}

// The same writer serves all the calls. Since the last message decodes from its bytes, the refused
// ones before it leave nothing in front.
TEST(MessageCodec, EncodersRefuseWhatTheirDecodersWould) {
    BitWriter w;
    WelcomeMessage welcome;
    // The entries themselves are valid, so the refusal is about their number.
    welcome.sceneValues.assign(kMaxSceneValues + 1, {"a/b", "1"});
    EXPECT_FALSE(MessageCodec::Encode(welcome, w));
    InputMessage input;
    // The count is sent less one, so 0 has no form on the wire.
    input.count = 0;
    EXPECT_FALSE(MessageCodec::Encode(input, w));
    HelloMessage modeless;
    modeless.mode = kModeCount;
    EXPECT_FALSE(MessageCodec::Encode(modeless, w));
    DiscoveryAnswerMessage answer;
    answer.rooms.resize(kMaxRooms + 1);
    EXPECT_FALSE(MessageCodec::Encode(answer, w));
    // A nickname past the cap is cut before a character, not inside one.
    HelloMessage hello;
    // The last character takes two bytes, which makes the name one byte longer than the cap. A cut
    // at the cap would keep half of it, so the whole character goes and kMaxNameBytes - 1 bytes
    // remain.
    hello.nickname = std::string(kMaxNameBytes - 1, 'a') + "é";
    ASSERT_TRUE(MessageCodec::Encode(hello, w));
    HelloMessage back;
    ASSERT_TRUE(MessageCodec::Decode(w.bytes(), back));
    EXPECT_EQ(back.nickname, std::string(kMaxNameBytes - 1, 'a'));
}

TEST(MessageCodec, AWriterPastItsCapSaysSo) {
    // The nickname alone is 22 bytes, far over the cap of 8, while the message encoded at the end
    // fits.
    BitWriter small(8);
    HelloMessage hello;
    hello.nickname = "a long enough nickname";
    EXPECT_FALSE(MessageCodec::Encode(hello, small));
    EXPECT_TRUE(small.overflowed());
    // Clear has to reset the overflow mark along with the contents, or the small message below
    // would be refused too.
    small.Clear();
    EXPECT_TRUE(MessageCodec::Encode(ContinueRequestMessage{1}, small));
}
