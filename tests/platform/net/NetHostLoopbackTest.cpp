// The transport on loopback: a client of our version is let in and both sides hear each other on
// both channels; a client of another version, one past the server's room and one past its
// address's share are refused with their reasons; a flooding client is cut down and then cut off;
// a client that vanishes is lost after the timeout. Every wait is bounded.
#include "platform/net/DiscoveryProbe.h"
#include "platform/net/NetClientHost.h"
#include "platform/net/NetServerHost.h"
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Keeps what one side heard as parallel lists: index i in each of them belongs to the same event,
// so a search through types also finds the reason, channel and bytes. ToHandler is the one place
// that appends, and it appends to all five lists.
struct Heard {
    std::vector<NetEvent::Type> types;
    std::vector<uint32_t> peers, reasons;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<uint8_t> channels;
    NetServerHost::Handler ToHandler() {
        // The handler holds this pointer, so the Heard must stay where it is for as long as a
        // Service call may use the handler. Handlers made anew for each call still add to the same
        // lists.
        return [this](const NetEvent& e) {
            types.push_back(e.type);
            peers.push_back(e.peer);
            reasons.push_back(e.reason);
            channels.push_back(e.channel);
            // The bytes are copied out of the event, so the test can compare them long after the
            // Service call that delivered them.
            messages.emplace_back(e.data.begin(), e.data.end());
        };
    }
    size_t Count(NetEvent::Type t) const { return static_cast<size_t>(std::count(types.begin(), types.end(), t)); }
    uint32_t LastReason(NetEvent::Type t) const {
        // Walks from the newest event back. The test comes before the decrement, so an empty list
        // ends the loop at once instead of wrapping the unsigned index.
        for (size_t i = types.size(); i-- > 0;)
            if (types[i] == t) return reasons[i];
        // Returned when no event of that type was heard, so a comparison with an expected reason
        // fails instead of reading past the lists.
        return 9999;
    }
};

// Room for four peers, all of them from one address, since every client here comes from loopback.
// The timeouts are between 300 and 1000 ms so that a lost peer is noticed well inside the five
// seconds a test waits. No port is set: tests ask port() for the one in use.
NetServerHost::Config ServerConfig() {
    NetServerHost::Config c;
    c.bindAddress = "127.0.0.1";
    c.maxPeers = 4;
    c.peersPerAddress = 4;
    c.timeoutLimit = 4;
    c.timeoutMinimumMs = 300;
    c.timeoutMaximumMs = 1000;
    return c;
}

NetClientHost::Config ClientConfig(uint32_t version = kProtocolVersion) {
    NetClientHost::Config c;
    c.protocolVersion = version;
    c.timeoutLimit = 4;
    c.timeoutMinimumMs = 300;
    c.timeoutMaximumMs = 1000;
    return c;
}

// Runs the server and the clients in turns of 5 ms until `done` or five seconds.
template <class Done>
bool Pump(NetServerHost& server, Heard& serverHeard, std::vector<std::pair<NetClientHost*, Heard*>> clients, Done done) {
    const auto end = Clock::now() + 5s;
    while (Clock::now() < end) {
        // Server and clients share this thread, so each gets a short deadline in turn; a longer
        // wait on one side would hold up the answers of the other. The condition is checked after
        // a full round, so events from both sides are already recorded when it runs.
        server.Service(Clock::now() + 2ms, serverHeard.ToHandler());
        for (auto& [client, heard] : clients) client->Service(Clock::now() + 2ms, heard->ToHandler());
        if (done()) return true;
    }
    return false;
}

const std::vector<uint8_t> kHello{1, 2, 3}, kWelcome{4, 5, 6, 7}, kInput{8}, kSnapshot{9, 10};
}

TEST(NetHostLoopback, AClientOfOurVersionIsLetInAndHeardBothWays) {
    NetServerHost server(ServerConfig());
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_NE(server.port(), 0);
    NetClientHost client(ClientConfig());
    Heard s, c;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    // Both ends are waited for, because one may learn of the connection before the other. The peer
    // number is read from the server's list afterwards, which needs at least one event in it.
    ASSERT_TRUE(Pump(server, s, {{&client, &c}}, [&] { return client.connected() && s.Count(NetEvent::Type::Connected) == 1; }));
    const uint32_t peer = s.peers.back();
    EXPECT_EQ(server.peerCount(), 1u);

    ASSERT_TRUE(client.Send(kReliableChannel, kHello));
    ASSERT_TRUE(client.Send(kUnreliableChannel, kInput));
    ASSERT_TRUE(server.Send(peer, kReliableChannel, kWelcome));
    ASSERT_TRUE(server.Send(peer, kUnreliableChannel, kSnapshot));
    ASSERT_TRUE(Pump(server, s, {{&client, &c}}, [&] {
        return s.Count(NetEvent::Type::Received) == 2 && c.Count(NetEvent::Type::Received) == 2;
    }));
    // Finds a message by channel instead of by position, as ENet keeps order within a channel but
    // not between two. An empty result equals none of the four payloads, so a missing message
    // fails the comparison.
    auto received = [](const Heard& h, uint8_t channel) {
        for (size_t i = 0; i < h.types.size(); ++i)
            if (h.types[i] == NetEvent::Type::Received && h.channels[i] == channel) return h.messages[i];
        return std::vector<uint8_t>{};
    };
    EXPECT_EQ(received(s, kReliableChannel), kHello);
    EXPECT_EQ(received(s, kUnreliableChannel), kInput);
    EXPECT_EQ(received(c, kReliableChannel), kWelcome);
    EXPECT_EQ(received(c, kUnreliableChannel), kSnapshot);
    // The payloads alone are 4 + 2 = 6 bytes; the count must be above that, since packets also
    // carry protocol headers.
    EXPECT_GT(server.sentBytes(), kWelcome.size() + kSnapshot.size());
    EXPECT_FALSE(server.Send(peer + 1, kReliableChannel, kWelcome)) << "no such peer";

    // Leaving is heard as leaving.
    client.Disconnect();
    ASSERT_TRUE(Pump(server, s, {{&client, &c}}, [&] { return s.Count(NetEvent::Type::Disconnected) == 1; }));
    EXPECT_EQ(s.LastReason(NetEvent::Type::Disconnected), kDisconnectLeft);
    EXPECT_EQ(server.peerCount(), 0u);
}

TEST(NetHostLoopback, ClientsAreRefusedWithTheirReasons) {
    struct Case {
        const char* what;
        size_t maxPeers, perAddress;
        uint32_t version;
        RefusalReason reason;
    };
    for (const Case& k : {Case{"another version", 4, 4, kProtocolVersion + 1, RefusalReason::VersionMismatch},
                          Case{"a full server", 1, 4, kProtocolVersion, RefusalReason::ServerFull},
                          Case{"too many from one address", 4, 1, kProtocolVersion, RefusalReason::TooManyFromAddress}}) {
        NetServerHost::Config config = ServerConfig();
        config.maxPeers = k.maxPeers;
        config.peersPerAddress = k.perAddress;
        NetServerHost server(config);
        ASSERT_TRUE(server.ok()) << server.error();
        Heard s, first, second;
        NetClientHost in(ClientConfig());
        ASSERT_TRUE(in.Connect("127.0.0.1", server.port()));
        ASSERT_TRUE(Pump(server, s, {{&in, &first}}, [&] { return in.connected(); })) << k.what;

        NetClientHost refused(ClientConfig(k.version));
        ASSERT_TRUE(refused.Connect("127.0.0.1", server.port()));
        // The admitted client is served along with the refused one, so its connection stays alive
        // and the checks below can show that the refusal did not disturb it.
        ASSERT_TRUE(Pump(server, s, {{&in, &first}, {&refused, &second}},
                         [&] { return second.Count(NetEvent::Type::Disconnected) == 1; }))
            << k.what;
        EXPECT_EQ(second.LastReason(NetEvent::Type::Disconnected), static_cast<uint32_t>(k.reason)) << k.what;
        EXPECT_EQ(s.Count(NetEvent::Type::Connected), 1u) << k.what << ": the refused one is never reported";
        EXPECT_EQ(server.peerCount(), 1u) << k.what;
        EXPECT_TRUE(in.connected()) << k.what;
    }
}

TEST(NetHostLoopback, AFloodingClientIsDroppedThenDisconnected) {
    NetServerHost::Config config = ServerConfig();
    // In order: packets a second, bytes a second, seconds of burst, and seconds of excess before
    // the cut. The burst is 40 x 0.25 = 10 packets. One-byte messages stay far below the byte cap,
    // so it is the packet cap that bites.
    config.caps = {40, 100000, 0.25, 0.5};
    NetServerHost server(config);
    ASSERT_TRUE(server.ok());
    NetClientHost client(ClientConfig());
    Heard s, c;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(Pump(server, s, {{&client, &c}}, [&] { return client.connected(); }));
    // Two hundred packets a second, five times the cap.
    int sent = 0;
    const auto end = Clock::now() + 5s;
    while (Clock::now() < end && !s.Count(NetEvent::Type::Disconnected)) {
        client.Send(kUnreliableChannel, kInput);
        ++sent;
        // This wait of up to 5 ms sets the pace of the flood. The server's deadline is the present
        // moment, so it takes in what has arrived without slowing the loop.
        client.Service(Clock::now() + 5ms, c.ToHandler());
        server.Service(Clock::now(), s.ToHandler());
    }
    ASSERT_EQ(s.Count(NetEvent::Type::Disconnected), 1u);
    EXPECT_EQ(s.LastReason(NetEvent::Type::Disconnected), static_cast<uint32_t>(RefusalReason::TooMuchTraffic));
    EXPECT_GT(server.droppedPackets(), 0u);
    EXPECT_GT(s.Count(NetEvent::Type::Received), 0u) << "what was within the cap came through";
    EXPECT_LT(s.Count(NetEvent::Type::Received), static_cast<size_t>(sent));
    // The loop above ends as soon as the server reports the loss; the client may not have heard
    // yet, so both are run on until the reason reaches it.
    ASSERT_TRUE(Pump(server, s, {{&client, &c}}, [&] { return c.Count(NetEvent::Type::Disconnected) == 1; }));
    EXPECT_EQ(c.LastReason(NetEvent::Type::Disconnected), static_cast<uint32_t>(RefusalReason::TooMuchTraffic));
}

TEST(NetHostLoopback, AVanishedClientTimesOut) {
    NetServerHost server(ServerConfig());
    ASSERT_TRUE(server.ok());
    Heard s;
    // A client that stops answering without a word: a bare ENet host, destroyed without a goodbye.
    EnetRuntime runtime;
    ENetHost* raw = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server.port();
    // The last argument is the number ENet carries with the connection request. Our version goes
    // there, so the server lets this bare host in like a real client.
    ENetPeer* peer = enet_host_connect(raw, &address, kChannelCount, kProtocolVersion);
    ASSERT_NE(peer, nullptr);
    bool connected = false;
    const auto end = Clock::now() + 5s;
    while (Clock::now() < end && !(connected && s.Count(NetEvent::Type::Connected))) {
        ENetEvent e;
        // The event is filled in only when the call returns more than zero, so its type is read
        // after that check.
        if (enet_host_service(raw, &e, 2) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        server.Service(Clock::now() + 2ms, s.ToHandler());
    }
    ASSERT_TRUE(connected);
    ASSERT_EQ(server.peerCount(), 1u);
    // Frees the host and its peer without sending a disconnect, so peer must not be used from here
    // on. The reliable message sent next will never be acknowledged, and unacknowledged reliable
    // data is what ENet's timeout works from.
    enet_host_destroy(raw);
    // The server sends to it and hears nothing back.
    ASSERT_TRUE(server.Send(s.peers.back(), kReliableChannel, kWelcome));
    const auto start = Clock::now();
    while (Clock::now() < start + 5s && !s.Count(NetEvent::Type::Disconnected)) server.Service(Clock::now() + 10ms, s.ToHandler());
    ASSERT_EQ(s.Count(NetEvent::Type::Disconnected), 1u);
    EXPECT_EQ(s.LastReason(NetEvent::Type::Disconnected), kDisconnectTimedOut);
    EXPECT_EQ(server.peerCount(), 0u);
}

TEST(NetHostLoopback, ServiceReturnsAtAPassedDeadline) {
    NetServerHost server(ServerConfig());
    ASSERT_TRUE(server.ok());
    Heard s;
    const auto before = Clock::now();
    server.Service(before - 1s, s.ToHandler());
    // Nothing to wait for and no time left: it returns without sleeping (a second is far more
    // than a call takes; it bounds a wait that should not happen at all).
    EXPECT_LT(Clock::now() - before, 1s);
    EXPECT_TRUE(s.types.empty());
}

TEST(NetHostLoopback, ABadAddressIsTold) {
    NetServerHost::Config config = ServerConfig();
    config.bindAddress = "not an address";
    NetServerHost server(config);
    EXPECT_FALSE(server.ok());
    EXPECT_NE(server.error().find("not an address"), std::string::npos);
}

TEST(NetHostLoopback, DiscoveryIsAnsweredOnTheGamePort) {
    NetServerHost server(ServerConfig());
    ASSERT_TRUE(server.ok());
    int asked = 0;
    // The lambda counts its calls, which later shows which queries got as far as being answered.
    // The 5 is the cap on answers a second.
    server.AnswerDiscovery(
        [&](const DiscoveryQueryMessage& q, DiscoveryAnswerMessage& a) {
            ++asked;
            EXPECT_EQ(q.protocolVersion, kProtocolVersion);
            a.rooms = {{1, 0, 2, 18, 10}, {2, 3, 0, 20, 12}};
            return true;
        },
        5);
    DiscoveryProbe probe;
    ASSERT_TRUE(probe.ok());
    Heard s;
    std::vector<DiscoveryProbe::Found> found;
    auto listen = [&] {
        const auto end = Clock::now() + 2s;
        while (Clock::now() < end && found.empty()) {
            server.Service(Clock::now() + 2ms, s.ToHandler());
            probe.Listen(Clock::now() + 2ms, [&](const DiscoveryProbe::Found& f) { found.push_back(f); });
        }
    };
    ASSERT_TRUE(probe.Ask("127.0.0.1", server.port(), 1234));
    listen();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].address, "127.0.0.1");
    EXPECT_EQ(found[0].port, server.port());
    // The lambda never sets the nonce, so it is carried over from the query outside it; a probe
    // can match answers to what it asked.
    EXPECT_EQ(found[0].answer.nonce, 1234u);
    ASSERT_EQ(found[0].answer.rooms.size(), 2u);
    EXPECT_EQ(found[0].answer.rooms[0].people, 2);

    // The same port still lets a client in.
    NetClientHost client(ClientConfig());
    Heard c;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(Pump(server, s, {{&client, &c}}, [&] { return client.connected(); }));

    // A burst of queries is answered up to the cap.
    found.clear();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(probe.Ask("127.0.0.1", server.port(), 99));
    // Runs the whole half second instead of stopping at the first answer, so that answers above
    // the cap would be counted too.
    const auto end = Clock::now() + 500ms;
    while (Clock::now() < end) {
        server.Service(Clock::now() + 2ms, s.ToHandler());
        probe.Listen(Clock::now() + 2ms, [&](const DiscoveryProbe::Found& f) { found.push_back(f); });
    }
    EXPECT_GE(found.size(), 1u);
    EXPECT_LE(found.size(), 6u) << "five a second, and the one second's refill at most";
    // The 1 is the first query, whose answer was cleared from found. Queries over the cap must not
    // reach the lambda at all, so calls and answers stay equal.
    EXPECT_EQ(asked, 1 + static_cast<int>(found.size()));
    EXPECT_TRUE(client.connected());
}
