// The client's side of the handshake against a small server on loopback that answers the hello
// with a welcome or a refusal, or turns the connection away at the door; and the address and
// nickname rules the join applies before anything is sent. Every wait is bounded.
#include "platform/net/BitWriter.h"
#include "platform/net/MessageCodec.h"
#include "platform/net/NetServerHost.h"
#include "services/OnlineJoin.h"
#include <gtest/gtest.h>
#include <optional>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Kind = OnlineJoin::Outcome::Kind;

// Binds to loopback and sets no port here, so the tests read the one in use from server.port().
NetServerHost::Config ServerConfig() {
    NetServerHost::Config c;
    c.bindAddress = "127.0.0.1";
    c.timeoutLimit = 4;
    c.timeoutMinimumMs = 300;
    c.timeoutMaximumMs = 1000;
    return c;
}

// The version is a parameter so that a test can present one the server does not speak; the
// timeouts match those in ServerConfig.
NetClientHost::Config ClientConfig(uint32_t version = kProtocolVersion) {
    NetClientHost::Config c;
    c.protocolVersion = version;
    c.timeoutLimit = 4;
    c.timeoutMinimumMs = 300;
    c.timeoutMaximumMs = 1000;
    return c;
}

// What the test's server does with a hello: welcome it, or refuse it with a reason.
struct Answer {
    // Empty means welcome, so a plain {} passed to Play accepts the hello and {reason} refuses it.
    std::optional<RefusalReason> refuse;
};

// Plays server and client in turns until the join ends or three seconds pass. The join's clock is
// real time here, as in a window.
std::optional<OnlineJoin::Outcome> Play(NetServerHost& server, OnlineJoin& join, const Answer& answer,
                                        std::vector<HelloMessage>* hellos = nullptr) {
    // Still empty on return if the join never reported an end, which is why the callers assert on
    // it before reading it.
    std::optional<OnlineJoin::Outcome> outcome;
    join.Subscribe([&](const OnlineJoin::Outcome& o) { outcome = o; });
    const auto start = Clock::now();
    // Counts from zero to match the 0.0 given to Start. The join's own wait of 2 seconds ends
    // before the loop's 3, so a silent server should still produce an outcome rather than an empty
    // result.
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    join.Start({"127.0.0.1", server.port()}, HelloMessage{kProtocolVersion, "Ada", 3, 1, {10, 20, 30, 255}, 0, 2}, 0.0, 2.0);
    while (!outcome && seconds() < 3.0) {
        // Server and client share this one thread, so each gets only about 2 ms per turn; a long
        // wait on one side would hold up the other.
        server.Service(Clock::now() + 2ms, [&](const NetEvent& e) {
            if (e.type != NetEvent::Type::Received) return;
            HelloMessage hello;
            // A message that does not decode as a hello gets no answer and is not recorded in
            // hellos.
            if (!MessageCodec::Decode(e.data, hello)) return;
            if (hellos) hellos->push_back(hello);
            BitWriter w(1024);
            // The values sent here are the ones the welcome test reads back: cell id 77, token
            // 0xABCDEF and a single scene value.
            if (answer.refuse) MessageCodec::Encode(RefusalMessage{*answer.refuse, 7}, w);
            else MessageCodec::Encode(WelcomeMessage{2, 1, 77, 900, 0xABCDEFull, {{"cell/speed", "3.5"}}}, w);
            server.Send(e.peer, kReliableChannel, w.bytes());
        });
        join.Poll(seconds(), 2ms);
    }
    return outcome;
}
}  // namespace

TEST(OnlineJoin, AWelcomedHelloJoinsWithTheRoomAndKeepsTheConnection) {
    NetServerHost server(ServerConfig());
    ASSERT_TRUE(server.ok()) << server.error();
    OnlineJoin join(ClientConfig());
    std::vector<HelloMessage> hellos;
    const auto outcome = Play(server, join, {}, &hellos);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::Joined);
    EXPECT_EQ(outcome->welcome.cellId, 77u);
    EXPECT_EQ(outcome->welcome.token, 0xABCDEFull);
    ASSERT_EQ(outcome->welcome.sceneValues.size(), 1u);
    // Exactly one: the hello must not be sent again while the answer is on its way.
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_EQ(hellos[0].nickname, "Ada");
    EXPECT_EQ(hellos[0].skin, 3u);
    EXPECT_EQ(hellos[0].colour, (QuantizedColor{10, 20, 30, 255}));
    EXPECT_EQ(hellos[0].mode, 2u);  // the mode asked for travels with the hello
    EXPECT_FALSE(join.busy());
    // Taken after the join has ended. The server still counting one peer shows that ending the
    // join did not drop the connection it hands over.
    const auto connection = join.TakeConnection();
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->connected());
    EXPECT_EQ(server.peerCount(), 1u);
}

TEST(OnlineJoin, EachRefusalOfTheHelloEndsTheJoinWithItsReasonAndPhrase) {
    const struct {
        RefusalReason reason;
        const char* phrase;
    } cases[] = {
        {RefusalReason::ServerFull, "The server is full"},
        {RefusalReason::RoomFull, "The server is full"},
        {RefusalReason::BadToken, "The server did not accept your pass"},
        {RefusalReason::ShuttingDown, "The server is shutting down"},
        {RefusalReason::BadHello, "The server turned you away"},
    };
    // One server takes all five cases in turn, while each case gets a new join. ServerFull and
    // RoomFull differ as reasons but read the same to the player.
    NetServerHost server(ServerConfig());
    ASSERT_TRUE(server.ok()) << server.error();
    for (const auto& c : cases) {
        OnlineJoin join(ClientConfig());
        const auto outcome = Play(server, join, {c.reason});
        ASSERT_TRUE(outcome) << static_cast<int>(c.reason);
        EXPECT_EQ(outcome->kind, Kind::Refused);
        EXPECT_EQ(outcome->reason, c.reason);
        EXPECT_STREQ(OnlineJoin::Phrase(*outcome), c.phrase);
        EXPECT_EQ(join.TakeConnection(), nullptr);  // a refused connection is closed
    }
}

TEST(OnlineJoin, TheServerTurnsAwayAnotherVersionOrAFullHouseAtTheDoor) {
    {
        NetServerHost server(ServerConfig());
        OnlineJoin join(ClientConfig(kProtocolVersion + 1));
        // The answer is set to welcome, so the refusal can't come from Play's handler: the host
        // itself makes it before any hello is answered.
        const auto outcome = Play(server, join, {});
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, Kind::Refused);
        EXPECT_EQ(outcome->reason, RefusalReason::VersionMismatch);
        EXPECT_STREQ(OnlineJoin::Phrase(*outcome), "This server runs another version of the game");
    }
    {
        NetServerHost::Config config = ServerConfig();
        // With room for no peers the very first client is one too many, so the house is full
        // without other clients having to join.
        config.maxPeers = 0;
        NetServerHost server(config);
        OnlineJoin join(ClientConfig());
        const auto outcome = Play(server, join, {});
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, Kind::Refused);
        EXPECT_EQ(outcome->reason, RefusalReason::ServerFull);
    }
}

TEST(OnlineJoin, NobodyOnThePortIsNoAnswerOnceTheWaitEnds) {
    uint16_t port = 0;
    {
        // Bound only to learn a port number, then destroyed at the end of the block so that
        // nothing of ours listens there when the join starts.
        NetServerHost gone(ServerConfig());
        port = gone.port();
    }
    OnlineJoin join(ClientConfig());
    std::optional<OnlineJoin::Outcome> outcome;
    join.Subscribe([&](const OnlineJoin::Outcome& o) { outcome = o; });
    // Starts at 10.0 with a wait of 0.5, so the wait ends at 10.5. The loop below stops short of
    // that, which keeps the rounding of the repeated 0.05 steps from reaching the limit.
    join.Start({"127.0.0.1", port}, HelloMessage{}, 10.0, 0.5);
    // The join runs on the caller's clock: nothing ends it before its wait is over.
    for (double t = 10.0; t < 10.45 && !outcome; t += 0.05) join.Poll(t, 1ms);
    EXPECT_FALSE(outcome);
    // Exactly the end of the wait: 10.0 + 0.5 has no rounding error, so the limit itself must
    // already count as over.
    join.Poll(10.5);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::NoAnswer);
    EXPECT_STREQ(OnlineJoin::Phrase(*outcome), "The server does not answer");
}

// Ports run from 1 to 65535, and both ends are tried along with 0 and 65536. The whole text has to
// fit: a trailing letter or space after the port refuses the address instead of being dropped.
TEST(ServerAddress, TypedAddressesAreCheckedBeforeAnyConnection) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"127.0.0.1:7777", true, "127.0.0.1", 7777},
        {"rooms.example.org:1", true, "rooms.example.org", 1},
        {"my-box:65535", true, "my-box", 65535},
        {"", false, "", 0},
        {"localhost", false, "", 0},
        {"localhost:", false, "", 0},
        {":7777", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:77a", false, "", 0},
        {"host:-1", false, "", 0},
        {"ho st:7777", false, "", 0},
        {"host;rm -rf:7777", false, "", 0},
        {"a..b:7777", false, "", 0},
        {".host:7777", false, "", 0},
        {"host:7777 ", false, "", 0},
    };
    for (const auto& c : cases) {
        const auto parsed = ServerAddress::Parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
        // The expectation above does not stop the test, so this guard keeps a wrongly refused
        // address from being dereferenced.
        if (parsed && c.ok) {
            EXPECT_EQ(*parsed, (ServerAddress{c.host, c.port})) << c.text;
        }
    }
}

// The limit counts characters, not bytes: the Japanese name has 20 and keeps its first 16, which
// take 48 bytes in UTF-8. In the cut sequence, 0xC3 needs a continuation byte and B is not one, so
// only 0xC3 goes. That literal is built in two pieces because \xC3B would be read as a single hex
// escape.
TEST(OnlineJoin, TheHelloCarriesTheNicknameByTheFieldsRules) {
    const struct {
        std::string typed, sent;
    } cases[] = {
        {"Ada", "Ada"},
        {"abcdefghijklmnopqrstu", "abcdefghijklmnop"},    // 16 characters
        {"名前は十六文字までですよ長い長い名前です", "名前は十六文字までですよ長い長い"},
        {"A\x01\nB\x7F", "AB"},                           // control characters go
        {std::string("A\xC3") + "B", "AB"},               // a cut sequence goes
        {"\xFF\xFEZ", "Z"},
        {"   ", "   "},                                    // a blank name stays blank: no label
    };
    for (const auto& c : cases) EXPECT_EQ(OnlineJoin::HelloNickname(c.typed), c.sent) << c.typed;
}
