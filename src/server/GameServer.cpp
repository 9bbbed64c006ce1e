#include "server/GameServer.h"
#include "game/GameEnums.h"
#include "platform/net/MessageCodec.h"
#include "server/JsonLog.h"
#include "server/MetricsEndpoint.h"
#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;

const char* ModeName(GameMode mode) {
    switch (mode) {
    case GameMode::FFA: return "FFA";
    case GameMode::Teams: return "Teams";
    case GameMode::Tag: return "Tag";
    case GameMode::BattleRoyale: return "BattleRoyale";
    default: return "?";
    }
}

NetServerHost::Config HostConfig(const GameServer::Options& o) {
    NetServerHost::Config c;
    c.bindAddress = o.bindAddress;
    c.port = o.port;
    c.maxPeers = o.maxPeers;
    return c;
}

Clock::duration Seconds(double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); }
}  // namespace

GameServer::GameServer(const Options& options, const std::vector<RoomSpec>& rooms, JsonLog& log, MetricsEndpoint* endpoint)
    : options_(options), log_(log), endpoint_(endpoint), host_(HostConfig(options)) {
    // Each room draws from a sequence of its own, from the server's seed and its place.
    for (size_t i = 0; i < rooms.size(); ++i) {
        const uint64_t seed = options.seed + 0x9E3779B97F4A7C15ull * (i + 1);
        rooms_.push_back(std::make_unique<Room>(rooms[i], static_cast<uint32_t>(i + 1), options.dataDir, seed));
        log_.Info("room_opened", {{"room", rooms[i].name}, {"mode", ModeName(rooms[i].mode)},
                                  {"roster", rooms[i].roster}, {"mostPeople", rooms[i].mostPeople}});
    }
    if (!host_.ok()) return;
    host_.AnswerDiscovery([this](const DiscoveryQueryMessage&, DiscoveryAnswerMessage& answer) {
        if (draining_) return false;
        for (const auto& room : rooms_) answer.rooms.push_back(room->Info());
        return true;
    });
    Publish();
}

GameServer::~GameServer() = default;

void GameServer::Tick() {
    const Clock::time_point start = Clock::now();
    for (const auto& room : rooms_) room->Step(kFrameSeconds);
    metrics_.ObserveTick(std::chrono::duration<double>(Clock::now() - start).count());
    ++frames_;
}

void GameServer::Handle(const NetEvent& event) {
    switch (event.type) {
    case NetEvent::Type::Connected:
        // A person's place in a room is not served by this server yet: the peer is told so at
        // once rather than left waiting for a welcome that never comes.
        host_.Disconnect(event.peer, static_cast<uint32_t>(draining_ ? RefusalReason::ShuttingDown : RefusalReason::ServerFull));
        log_.Info("peer_refused", {{"peer", event.peer}, {"reason", draining_ ? "shutting down" : "no seats for people"}});
        break;
    case NetEvent::Type::Received:
        break;
    case NetEvent::Type::Disconnected:
        log_.Info("peer_left", {{"peer", event.peer}, {"reason", event.reason}});
        break;
    }
}

void GameServer::Publish() {
    metrics_.rooms.clear();
    for (const auto& room : rooms_)
        metrics_.rooms.push_back({room->spec().name, ModeName(room->spec().mode), room->people(), room->bots(),
                                  room->cellsInPlay(), room->rounds()});
    metrics_.peers = host_.peerCount();
    metrics_.bytesIn = host_.receivedBytes();
    metrics_.bytesOut = host_.sentBytes();
    metrics_.droppedPackets = host_.droppedPackets();
    metrics_.discoveryAnswers = host_.discoveryAnswers();
    metrics_.draining = draining_;
    if (endpoint_) endpoint_->Publish(metrics_.Text(), !draining_);
}

void GameServer::Run(const std::atomic<bool>& stop) {
    const Clock::duration frame = Seconds(kFrameSeconds);
    Clock::time_point deadline = Clock::now() + frame;
    Clock::time_point drainEnd{};
    const auto handler = [this](const NetEvent& e) { Handle(e); };
    log_.Info("serving", {{"port", port()}, {"rooms", rooms_.size()}});
    for (;;) {
        if (stop.load() && !draining_) {
            draining_ = true;
            drainEnd = Clock::now() + Seconds(options_.drainSeconds);
            log_.Info("draining", {{"peers", host_.peerCount()}});
            Publish();
        }
        if (draining_ && (host_.peerCount() == 0 || Clock::now() >= drainEnd)) break;
        Tick();
        // Four times a second is plenty for a scraper.
        if (frames_ % 15 == 0) Publish();
        if (Clock::now() > deadline + frame) {
            // Behind by more than a frame (a stalled machine): the clock starts again from now
            // rather than rushing frames to catch up.
            ++metrics_.lateFrames;
            deadline = Clock::now();
        }
        host_.Service(deadline, handler);
        deadline += frame;
    }
    host_.Flush();
    Publish();
    log_.Info("stopped", {{"frames", frames_}});
}
