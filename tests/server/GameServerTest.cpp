// A person joining a room of the server on loopback: a hello that passes the checks is welcomed
// into a bot's slot and given a token; a wrong version, a made-up token, a bad nickname or look,
// and a full server are each refused with their reason; leaving gives the slot back to the bots.
#include "bots/AiController.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/net/MessageCodec.h"
#include "platform/net/NetClientHost.h"
#include "platform/net/SnapshotCodec.h"
#include "server/GameServer.h"
#include "server/HelloCheck.h"
#include "server/JsonLog.h"
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
const std::string kData = std::string(GLEAMIO_SOURCE_DIR) + "/data";

HelloMessage GoodHello() {
    HelloMessage h;
    h.nickname = "Ayşe 小明";
    h.colour = QuantizeColor(Color{0.96f, 0.26f, 0.21f, 1.f});  // the first colour of the palette
    return h;
}

// What the server answered one client's hello.
struct Answer {
    std::optional<WelcomeMessage> welcome;
    std::optional<RefusalReason> refusal;  // from the refusal message
    uint32_t disconnectReason = 0;
    bool gone = false;
    // What came after the welcome in the same service call: (channel, bytes).
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> after;
};

// The server on its own thread, stepping its rooms until the test ends.
class GameServerTest : public ::testing::Test {
protected:
    JsonLog log{"/dev/null"};
    std::unique_ptr<GameServer> server;
    std::atomic<bool> stop{false};
    std::thread thread;

    static RoomPlan Plan(const char* name, GameMode mode, int mostPeople) {
        RoomPlan plan;
        plan.name = name;
        plan.mode = mode;
        plan.roster = 6;
        plan.mostPeople = mostPeople;
        return plan;
    }
    void Start(int mostPeople) { Start({Plan("ffa", GameMode::FFA, mostPeople)}); }
    void Start(const std::vector<RoomPlan>& rooms) {
        Log::SetQuiet(true);
        GameServer::Options o;
        o.bindAddress = "127.0.0.1";
        o.dataDir = kData;
        o.drainSeconds = 1;
        server = std::make_unique<GameServer>(o, rooms, log);
        ASSERT_TRUE(server->ok()) << server->error();
        thread = std::thread([this] { server->Run(stop); });
    }
    void TearDown() override {
        stop = true;
        if (thread.joinable()) thread.join();
        Log::SetQuiet(false);
    }

    // Connects, sends the hello and waits (at most 5 s) for the welcome or the refusal.
    Answer Join(NetClientHost& client, const HelloMessage& hello) {
        Answer a;
        if (!client.Connect("127.0.0.1", server->port())) return a;
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (!a.welcome && !a.gone && Clock::now() < until)
            client.Service(Clock::now() + std::chrono::milliseconds(20), [&](const NetEvent& e) {
                if (e.type == NetEvent::Type::Connected) {
                    BitWriter w;
                    ASSERT_TRUE(MessageCodec::Encode(hello, w));
                    client.Send(kReliableChannel, w.bytes());
                } else if (e.type == NetEvent::Type::Received && a.welcome) {
                    a.after.push_back({e.channel, {e.data.begin(), e.data.end()}});
                } else if (e.type == NetEvent::Type::Received && e.channel == kReliableChannel) {
                    WelcomeMessage welcome;
                    RefusalMessage refusal;
                    if (MessageCodec::Decode(e.data, welcome)) a.welcome = welcome;
                    else if (MessageCodec::Decode(e.data, refusal)) a.refusal = refusal.reason;
                } else if (e.type == NetEvent::Type::Disconnected) {
                    a.gone = true;
                    a.disconnectReason = e.reason;
                }
            });
        return a;
    }
    // People seated in the room once the server has had time to take in what was sent.
    int32_t PeopleAfterAWhile(int32_t expected) {
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (server->rooms()[0]->people() != expected && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return server->rooms()[0]->people();
    }
};

TEST_F(GameServerTest, APersonIsWelcomedIntoABotsSlotAndGivesItBackOnLeaving) {
    Start(2);
    NetClientHost client{NetClientHost::Config{}};
    const Answer a = Join(client, GoodHello());
    ASSERT_TRUE(a.welcome) << "refused: " << static_cast<int>(a.refusal.value_or(RefusalReason::BadHello));
    EXPECT_EQ(a.welcome->room, 1u);
    EXPECT_EQ(a.welcome->mode, static_cast<uint8_t>(GameMode::FFA));
    EXPECT_GE(a.welcome->cellId, 1u);
    EXPECT_LE(a.welcome->cellId, 6u);
    EXPECT_NE(a.welcome->token, 0u);
    EXPECT_EQ(PeopleAfterAWhile(1), 1);
    EXPECT_EQ(server->rooms()[0]->bots(), 4);  // 5 slots beside the person's place, one now a person's

    // Back with the token: the same room, a fresh token; the old one is spent.
    NetClientHost second{NetClientHost::Config{}};
    HelloMessage again = GoodHello();
    again.token = a.welcome->token;
    const Answer b = Join(second, again);
    ASSERT_TRUE(b.welcome);
    EXPECT_EQ(b.welcome->room, 1u);
    EXPECT_NE(b.welcome->cellId, a.welcome->cellId);
    EXPECT_NE(b.welcome->token, a.welcome->token);

    // The room holds two people at most: a third is turned away, and the spent token too.
    NetClientHost third{NetClientHost::Config{}};
    const Answer full = Join(third, GoodHello());
    EXPECT_EQ(full.refusal, RefusalReason::ServerFull);
    EXPECT_EQ(full.disconnectReason, static_cast<uint32_t>(RefusalReason::ServerFull));

    client.Disconnect();
    second.Disconnect();
    for (int i = 0; i < 20; ++i) {
        client.Service(Clock::now() + std::chrono::milliseconds(10), [](const NetEvent&) {});
        second.Service(Clock::now() + std::chrono::milliseconds(10), [](const NetEvent&) {});
    }
    EXPECT_EQ(PeopleAfterAWhile(0), 0);
    EXPECT_EQ(server->rooms()[0]->bots(), 5);
}

// The person sees their own cell in the snapshots (introduced first by its appearance), the
// snapshots after an acknowledgement are deltas that decode, and a stick held right moves the
// cell right in what the server sends.
TEST_F(GameServerTest, APersonSeesTheirCellInSnapshotsAndSteersIt) {
    Start(2);
    NetClientHost client{NetClientHost::Config{}};
    const Answer a = Join(client, GoodHello());
    ASSERT_TRUE(a.welcome);
    const uint32_t me = a.welcome->cellId;
    SnapshotRing known;
    uint32_t newest = 0, deltas = 0, frame = 0;
    bool introduced = false, seenBeforeIntroduced = false;
    std::optional<int32_t> firstX, lastX;
    const auto until = Clock::now() + std::chrono::seconds(3);
    const auto take = [&](const NetEvent& e) {
            if (e.type != NetEvent::Type::Received) return;
            AppearanceMessage look;
            if (e.channel == kReliableChannel && MessageCodec::Decode(e.data, look) && look.entityId == me) introduced = true;
            Snapshot snap;
            uint32_t at = 0, base = 0;
            if (e.channel != kUnreliableChannel || !SnapshotCodec::Frames(e.data, at, base)) return;
            ASSERT_EQ(SnapshotCodec::Decode(e.data, known, snap), SnapshotCodec::Result::Ok);
            if (base != 0) ++deltas;
            known.Store(snap);
            newest = std::max(newest, snap.frame);
            for (const EntityState& s : snap.entities)
                if (s.id == me) {
                    if (!introduced) seenBeforeIntroduced = true;
                    if (!firstX) firstX = s.x;
                    lastX = s.x;
                }
    };
    for (const auto& [channel, bytes] : a.after) {
        NetEvent e;
        e.type = NetEvent::Type::Received;
        e.channel = channel;
        e.data = bytes;
        take(e);
    }
    while (Clock::now() < until && !(deltas > 10 && lastX && *lastX - *firstX > 16 * 5)) {
        client.Service(Clock::now() + std::chrono::milliseconds(16), take);
        InputMessage in;
        in.clientFrame = ++frame;
        in.lastSnapshot = newest;
        in.samples[0].stick = QuantizeStick({1.f, 0.f});
        BitWriter w;
        ASSERT_TRUE(MessageCodec::Encode(in, w));
        client.Send(kUnreliableChannel, w.bytes());
    }
    EXPECT_TRUE(introduced);
    EXPECT_FALSE(seenBeforeIntroduced);
    EXPECT_GT(deltas, 10u);
    ASSERT_TRUE(firstX && lastX);
    EXPECT_GT(*lastX - *firstX, 16 * 5);  // more than five units to the right
}

// A hello joins a room of the mode it asks for; a token brings its person back to their room only
// while that room plays the mode asked for; a mode no room plays, or whose rooms are full, is
// turned away as a full server.
TEST_F(GameServerTest, AHelloJoinsARoomOfTheModeItAsksFor) {
    Start({Plan("ffa", GameMode::FFA, 2), Plan("teams", GameMode::Teams, 1), Plan("teams 2", GameMode::Teams, 2)});
    const auto asking = [](GameMode mode, uint64_t token = 0) {
        HelloMessage h = GoodHello();
        h.mode = static_cast<uint8_t>(mode);
        h.token = token;
        return h;
    };
    NetClientHost teams{NetClientHost::Config{}};
    const Answer a = Join(teams, asking(GameMode::Teams));
    ASSERT_TRUE(a.welcome);
    EXPECT_EQ(a.welcome->room, 2u);
    EXPECT_EQ(a.welcome->mode, static_cast<uint8_t>(GameMode::Teams));
    // The first teams room is full: the next teams hello goes to the second one.
    NetClientHost more{NetClientHost::Config{}};
    const Answer b = Join(more, asking(GameMode::Teams));
    ASSERT_TRUE(b.welcome);
    EXPECT_EQ(b.welcome->room, 3u);
    // The FFA hello with the second teams token: that room is not FFA, so the FFA room it is.
    NetClientHost ffa{NetClientHost::Config{}};
    const Answer c = Join(ffa, asking(GameMode::FFA, b.welcome->token));
    ASSERT_TRUE(c.welcome);
    EXPECT_EQ(c.welcome->room, 1u);
    EXPECT_EQ(c.welcome->mode, static_cast<uint8_t>(GameMode::FFA));
    // No room plays tag.
    NetClientHost tag{NetClientHost::Config{}};
    EXPECT_EQ(Join(tag, asking(GameMode::Tag)).refusal, RefusalReason::ServerFull);
    // Back with a token to a teams room that still has a seat.
    NetClientHost back{NetClientHost::Config{}};
    const Answer d = Join(back, asking(GameMode::Teams, c.welcome->token));
    ASSERT_TRUE(d.welcome);
    EXPECT_EQ(d.welcome->room, 3u);  // the token's room is FFA: the first teams room with a seat
}

TEST_F(GameServerTest, HellosThatCannotBeTakenAreRefusedWithTheirReason) {
    Start(4);
    HelloMessage version = GoodHello();
    version.protocolVersion = kProtocolVersion + 1;
    HelloMessage token = GoodHello();
    token.token = 0x1234'5678'9abc'def0ull;  // never handed out
    HelloMessage name = GoodHello();
    name.nickname = "seventeen letters";
    HelloMessage control = GoodHello();
    control.nickname = "a\nb";
    HelloMessage skin = GoodHello();
    skin.skin = 4000;
    HelloMessage font = GoodHello();
    font.font = 4000;
    HelloMessage colour = GoodHello();
    colour.colour = {1, 2, 3, 255};
    const std::pair<const char*, std::pair<HelloMessage, RefusalReason>> cases[] = {
        {"version", {version, RefusalReason::VersionMismatch}}, {"token", {token, RefusalReason::BadToken}},
        {"long name", {name, RefusalReason::BadHello}},         {"control", {control, RefusalReason::BadHello}},
        {"skin", {skin, RefusalReason::BadHello}},              {"font", {font, RefusalReason::BadHello}},
        {"colour", {colour, RefusalReason::BadHello}},
    };
    for (const auto& [what, c] : cases) {
        NetClientHost client{NetClientHost::Config{}};
        const Answer a = Join(client, c.first);
        EXPECT_FALSE(a.welcome) << what;
        EXPECT_EQ(a.refusal, c.second) << what;
        EXPECT_EQ(a.disconnectReason, static_cast<uint32_t>(c.second)) << what;
    }
    EXPECT_EQ(server->rooms()[0]->people(), 0);
}

// The nickname rule: printable text of at most the field's number of characters, counted as
// characters, not bytes.
TEST(HelloCheck, NicknamesByCharactersAndPrintableOnly) {
    const std::pair<std::string, bool> cases[] = {
        {"", true}, {"Player", true}, {"日本語のなまえ十六文字までですよね", false}, {"日本語のなまえ十六文字までですよ", true},
        {"sixteen letters!", true}, {"seventeen letters", false}, {"tab\there", false}, {"\x7f", false},
        {"\xc3", false}, {"\xc0\xaf", false}, {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false}, {"é", true},
    };
    for (const auto& [name, ok] : cases) EXPECT_EQ(HelloCheck::NicknameAllowed(name, 16), ok) << name;
}
}  // namespace

namespace {
// A person's cell goes where their stick points, at most at the speed a full stick gives, and
// its bot takes it back when the person leaves.
TEST(RoomSeat, ThePersonsStickSteersTheirCellAndTheBotTakesItBack) {
    Log::SetQuiet(true);
    RoomPlan plan;
    plan.name = "ffa";
    plan.mode = GameMode::FFA;
    plan.roster = 6;
    plan.mostPeople = 2;
    Room room(plan, 1, kData, 11);
    for (int i = 0; i < 30; ++i) room.Step(1.0 / 60.0);
    const uint32_t cell = room.Seat();
    ASSERT_NE(cell, 0u);
    EXPECT_EQ(room.Cell(cell)->aiController, nullptr);
    // Steered right, then up with a stick far past full (clamped to length 1).
    const std::pair<Vector2, Vector2> cases[] = {{{1.f, 0.f}, {1.f, 0.f}}, {{0.f, 5.f}, {0.f, 1.f}}};
    float fullStickTravel = 0.f;
    for (const auto& [stick, direction] : cases) {
        const Vector3 before = room.Cell(cell)->transform()->position();
        InputSample in;
        in.stick = QuantizeStick(stick);
        for (int i = 0; i < 60; ++i) {
            room.Steer(cell, in);
            room.Step(1.0 / 60.0);
        }
        const Vector3 after = room.Cell(cell)->transform()->position();
        const Vector2 moved{after.x - before.x, after.y - before.y};
        EXPECT_GT(moved.x * direction.x + moved.y * direction.y, 0.8f * moved.magnitude()) << stick.x << "," << stick.y;
        EXPECT_GT(moved.magnitude(), 0.5f);
        if (fullStickTravel == 0.f) fullStickTravel = moved.magnitude();
        else EXPECT_LT(moved.magnitude(), 1.3f * fullStickTravel);  // no faster than a full stick
    }
    const CellBrain* brain = nullptr;
    room.Unseat(cell);
    brain = room.Cell(cell)->aiController;
    EXPECT_NE(brain, nullptr);
    EXPECT_EQ(room.people(), 0);
    Log::SetQuiet(false);
}
}  // namespace

namespace {
// The server driven a frame at a time on the test's thread, so the test can act on the match
// between frames: a seated person's cell that eats a bot hears of its kill, and when the cell
// dies (eaten, or taken by the zone in a battle royale) the person is sent the end of the life
// with its score, kills, time alive and place.
TEST(GameServerEvents, APersonHearsOfTheirKillAndIsSentTheEndOfTheirLife) {
    Log::SetQuiet(true);
    const struct {
        const char* what;
        GameMode mode;
        bool eaten;  // else the zone takes the cell
    } cases[] = {{"eaten in FFA", GameMode::FFA, true}, {"the zone in a battle royale", GameMode::BattleRoyale, false}};
    for (const auto& c : cases) {
        JsonLog log{"/dev/null"};
        RoomPlan plan;
        plan.name = "room";
        plan.mode = c.mode;
        plan.roster = 6;
        plan.mostPeople = 2;
        GameServer::Options o;
        o.bindAddress = "127.0.0.1";
        o.dataDir = kData;
        GameServer server(o, {plan}, log);
        ASSERT_TRUE(server.ok()) << server.error();
        NetClientHost client{NetClientHost::Config{}};
        ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
        std::optional<WelcomeMessage> welcome;
        std::vector<MatchEventMessage> events;
        uint32_t seatedFrames = 0;  // frames stepped with the person in their seat, until the death
        bool counting = true;
        const auto frame = [&] {
            if (counting && server.rooms()[0]->people() == 1) ++seatedFrames;
            server.Tick();
            server.Serve(Clock::now() + std::chrono::milliseconds(1));
            client.Service(Clock::now() + std::chrono::milliseconds(1), [&](const NetEvent& e) {
                if (e.type == NetEvent::Type::Connected) {
                    HelloMessage hello = GoodHello();
                    hello.mode = static_cast<uint8_t>(c.mode);
                    BitWriter w;
                    ASSERT_TRUE(MessageCodec::Encode(hello, w));
                    client.Send(kReliableChannel, w.bytes());
                }
                if (e.type != NetEvent::Type::Received || e.channel != kReliableChannel) return;
                WelcomeMessage wm;
                MatchEventMessage me;
                if (MessageCodec::Decode(e.data, wm)) welcome = wm;
                else if (MessageCodec::Decode(e.data, me)) events.push_back(me);
            });
        };
        for (int i = 0; i < 600 && !welcome; ++i) frame();
        ASSERT_TRUE(welcome) << c.what;
        for (int i = 0; i < 90; ++i) frame();  // a second and a half of life
        Room& room = *server.rooms()[0];
        const uint32_t mine = welcome->cellId;
        uint32_t victim = 0;
        MatchEventMessage expected;
        expected.kind = MatchEventKind::LifeEnd;
        expected.reason = c.eaten ? LifeEndReason::Eaten : LifeEndReason::OutsideZone;
        expected.kills = 1;
        counting = false;
        room.WithMatch([&](GameManager& gm) {
            PlayerController* me = gm.playerList[mine - 1];
            ASSERT_TRUE(me->gameObject->activeSelf()) << c.what;
            std::vector<PlayerController*> bots;
            for (PlayerController* p : gm.playerList)
                if (p != me && p != gm.playerInGame && p->gameObject->activeSelf()) bots.push_back(p);
            ASSERT_GE(bots.size(), 2u) << c.what;
            // The person's cell eats one bot, then (in FFA) another eats it, by the game's own rules.
            for (PlayerController* p : {me, bots[0], bots[1]}) p->isHaveShield = false;
            victim = static_cast<uint32_t>(bots[0]->playerIndex + 1);
            bots[0]->TakingDamage(me);
            expected.score = static_cast<uint32_t>(me->maxScore);
            if (c.mode == GameMode::BattleRoyale) expected.place = static_cast<uint32_t>(gm.alivePlayersCount);
            me->TakingDamage(c.eaten ? bots[1] : nullptr);
        });
        for (int i = 0; i < 30 && events.size() < 2; ++i) frame();
        ASSERT_EQ(events.size(), 2u) << c.what;
        EXPECT_EQ(events[0].kind, MatchEventKind::KillNotice) << c.what;
        EXPECT_EQ(events[0].eater, mine) << c.what;
        EXPECT_EQ(events[0].eaten, victim) << c.what;
        // The frames the person played the cell: a bot's cell keeps no time alive of its own.
        EXPECT_GE(seatedFrames, 90u) << c.what;
        expected.millisecondsAlive = static_cast<uint32_t>(std::lround(seatedFrames * 1000.0 / 60.0));
        EXPECT_TRUE(events[1] == expected) << c.what << ": score " << events[1].score << " of " << expected.score
                                           << ", kills " << events[1].kills << ", ms " << events[1].millisecondsAlive
                                           << " of " << expected.millisecondsAlive << ", place " << events[1].place
                                           << " of " << expected.place << ", reason " << int(events[1].reason);
        EXPECT_GT(expected.score, 0u) << c.what;
        if (c.mode == GameMode::BattleRoyale) EXPECT_GE(expected.place, 2u) << c.what;
    }
    Log::SetQuiet(false);
}
}  // namespace
