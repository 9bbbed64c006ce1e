#pragma once
#include "platform/net/NetServerHost.h"
#include "platform/net/SnapshotRing.h"
#include "server/HelloCheck.h"
#include "server/ViewSnapshot.h"
#include "server/Room.h"
#include "server/ServerMetrics.h"
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

class JsonLog;
class MetricsEndpoint;

// The online server: its rooms, stepped one after another at a fixed 60 Hz on the server's own
// clock in one thread, ENet served in the time each frame leaves (never past the next frame's
// deadline), discovery answered on the same port, and the metrics published for the endpoints.
class GameServer {
public:
    struct Options {
        uint16_t port = 0;
        std::string bindAddress = "0.0.0.0";
        size_t maxPeers = 64;
        uint64_t seed = 0;
        std::string dataDir;              // scene.json and the other data files
        double drainSeconds = 8.0;        // the longest a drain waits for its peers
    };
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // Builds every room (throws DataError on a bad data file) and opens the port (`ok()`).
    GameServer(const Options& options, const std::vector<RoomPlan>& rooms, JsonLog& log,
               MetricsEndpoint* endpoint = nullptr);
    ~GameServer();

    bool ok() const { return host_.ok(); }
    const std::string& error() const { return host_.error(); }
    uint16_t port() const { return host_.port(); }
    const std::vector<std::unique_ptr<Room>>& rooms() const { return rooms_; }
    const ServerMetrics& metrics() const { return metrics_; }

    // Plays until `stop` is set, then drains: no new joins, the peers told and let go, and returns
    // once none is left or the drain's time is up.
    void Run(const std::atomic<bool>& stop);
    // One frame: every room steps once, and each person is sent what concerns them.
    void Tick();
    // Takes in and answers the network until `until` (what Run does between frames).
    void Serve(std::chrono::steady_clock::time_point until);

private:
    // A person's place: their room, their cell and the token that brings them back to the room.
    struct Guest {
        uint32_t room = 0, cell = 0;
        uint64_t token = 0;
        uint32_t lastInputFrame = 0;  // the newest client frame whose input was taken
        bool anyInput = false;
        uint32_t acknowledged = 0;    // the newest snapshot the client said it has: the baseline
        std::shared_ptr<SnapshotRing> sent = std::make_shared<SnapshotRing>();
        std::unordered_set<uint32_t> introduced;  // cells whose appearance it was sent
    };
    void Handle(const NetEvent& event);
    void Greet(uint32_t peer, std::span<const uint8_t> bytes);
    void Refuse(uint32_t peer, RefusalReason reason);
    void TakeInput(Guest& guest, std::span<const uint8_t> bytes);
    // The room's match events, each to the person whose cell it concerns, on the reliable channel.
    void SendEvents(Room& room);
    // Every person's view, delta-encoded against what they acknowledged, at 30 a second.
    void SendSnapshots();
    // The room a hello joins: the one its token names while it has a seat and plays the mode
    // asked for, else the first room of that mode with a seat.
    Room* RoomFor(uint64_t token, GameMode mode);
    uint64_t NewToken();
    void Publish();
    Options options_;
    JsonLog& log_;
    MetricsEndpoint* endpoint_;
    std::vector<std::unique_ptr<Room>> rooms_;
    NetServerHost host_;
    ServerMetrics metrics_;
    HelloCheck::Rules helloRules_;
    ViewSnapshot::View view_;
    Snapshot scratch_;
    std::unordered_map<uint32_t, Guest> guests_;      // by peer
    std::unordered_map<uint64_t, uint32_t> tokens_;   // token handed out → its room
    std::deque<uint64_t> tokenOrder_;                 // the same, oldest first
    // Tokens kept at most: people joining and leaving over and over cannot grow the table without
    // end; the oldest token is forgotten first.
    static constexpr size_t kMaxTokens = 4096;
    std::mt19937_64 tokenSource_{std::random_device{}()};
    bool draining_ = false;
    uint64_t frames_ = 0;
};
