#include "server/GameServer.h"
#include "cells/PlayerController.h"
#include "game/GameEnums.h"
#include "match/GameManager.h"
#include "platform/net/MessageCodec.h"
#include "platform/net/SnapshotCodec.h"
#include "server/JsonLog.h"
#include "server/MetricsEndpoint.h"
#include <chrono>
#include <random>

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

GameServer::GameServer(const Options& options, const std::vector<RoomPlan>& rooms, JsonLog& log, MetricsEndpoint* endpoint)
    : options_(options), log_(log), endpoint_(endpoint), host_(HostConfig(options)) {
    // Each room draws from a sequence of its own, from the server's seed and its place.
    for (size_t i = 0; i < rooms.size(); ++i) {
        const uint64_t seed = options.seed + 0x9E3779B97F4A7C15ull * (i + 1);
        rooms_.push_back(std::make_unique<Room>(rooms[i], static_cast<uint32_t>(i + 1), options.dataDir, seed));
        log_.Info("room_opened", {{"room", rooms[i].name}, {"mode", ModeName(rooms[i].mode)},
                                  {"roster", rooms[i].roster}, {"mostPeople", rooms[i].mostPeople}});
    }
    std::vector<QuantizedColor> colours;
    for (const Color& c : rooms_.empty() ? std::vector<Color>{} : rooms_.front()->world().config.palette)
        colours.push_back(QuantizeColor(c));
    helloRules_ = HelloCheck::FromCatalogue(options.dataDir + "/catalogue.json", colours,
                                            rooms_.empty() ? 16 : static_cast<size_t>(rooms_.front()->world().config.menu.nicknameCharacterLimit));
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
    for (const auto& room : rooms_) SendEvents(*room);
    ++frames_;
    if (frames_ % 2 == 0) SendSnapshots();
}

void GameServer::Handle(const NetEvent& event) {
    switch (event.type) {
    case NetEvent::Type::Connected:
        // A draining server takes no one; the others wait for their hello.
        if (draining_) Refuse(event.peer, RefusalReason::ShuttingDown);
        break;
    case NetEvent::Type::Received:
        if (event.channel == kReliableChannel && MessageCodec::TypeOf(event.data) == MessageType::Hello &&
            !guests_.contains(event.peer))
            Greet(event.peer, event.data);
        else if (auto it = guests_.find(event.peer); it != guests_.end() && event.channel == kUnreliableChannel)
            TakeInput(it->second, event.data);
        break;
    case NetEvent::Type::Disconnected:
        if (auto it = guests_.find(event.peer); it != guests_.end()) {
            for (const auto& room : rooms_)
                if (room->id() == it->second.room) room->Unseat(it->second.cell);
            guests_.erase(it);
        }
        log_.Info("peer_left", {{"peer", event.peer}, {"reason", event.reason}});
        break;
    }
}

void GameServer::Refuse(uint32_t peer, RefusalReason reason) {
    RefusalMessage refusal;
    refusal.reason = reason;
    BitWriter w(64);
    if (MessageCodec::Encode(refusal, w)) host_.Send(peer, kReliableChannel, w.bytes());
    host_.Disconnect(peer, static_cast<uint32_t>(reason));
    log_.Info("peer_refused", {{"peer", peer}, {"reason", static_cast<int>(reason)}});
}

void GameServer::TakeInput(Guest& guest, std::span<const uint8_t> bytes) {
    InputMessage input;
    // A packet that does not decode (a stick that is not finite among others) is dropped whole.
    if (!MessageCodec::Decode(bytes, input)) return;
    if (guest.anyInput && input.clientFrame <= guest.lastInputFrame) return;  // late or repeated
    // The presses of the frames not seen yet count, so a lost packet's press is not lost; the
    // stick is the newest.
    InputSample newest = input.samples[0];
    for (uint8_t i = 1; i < input.count; ++i)
        if (!guest.anyInput || input.clientFrame - i > guest.lastInputFrame) newest.buttons |= input.samples[i].buttons;
    guest.lastInputFrame = input.clientFrame;
    if (input.lastSnapshot > guest.acknowledged && input.lastSnapshot <= frames_) guest.acknowledged = input.lastSnapshot;
    guest.anyInput = true;
    for (const auto& room : rooms_)
        if (room->id() == guest.room) room->Steer(guest.cell, newest);
}

void GameServer::SendEvents(Room& room) {
    BitWriter w(256);
    for (const Room::SeatEvent& e : room.TakeEvents())
        for (const auto& [peer, guest] : guests_) {
            if (guest.room != room.id() || guest.cell != e.cell) continue;
            // The end of a life carries what the person is paid from: it must not be lost.
            if (MessageCodec::Encode(e.event, w)) host_.Send(peer, kReliableChannel, w.bytes());
            if (e.event.kind == MatchEventKind::LifeEnd)
                log_.Info("life_ended", {{"peer", peer}, {"room", room.plan().name}, {"cell", e.cell},
                                         {"reason", static_cast<int>(e.event.reason)}, {"score", e.event.score},
                                         {"kills", e.event.kills}, {"msAlive", e.event.millisecondsAlive},
                                         {"place", e.event.place}});
            break;
        }
}

void GameServer::SendSnapshots() {
    BitWriter w(16384);
    for (auto& [peer, guest] : guests_) {
        const Room* room = nullptr;
        for (const auto& r : rooms_)
            if (r->id() == guest.room) room = r.get();
        ViewSnapshot::Build(*room, guest.cell, view_, static_cast<uint32_t>(frames_), scratch_);
        // A cell seen for the first time is introduced on the reliable channel, before the
        // snapshot that shows it.
        const auto& roster = room->world().gameManager->playerList;
        for (const EntityState& e : scratch_.entities) {
            if (e.kind != EntityKind::Cell || !guest.introduced.insert(e.id).second) continue;
            const PlayerController* cell = roster[e.id - 1];
            AppearanceMessage look;
            look.entityId = e.id;
            look.name = cell->name.substr(0, kMaxNameBytes);
            look.colour = QuantizeColor(cell->currentColor);
            if (room->plan().mode == GameMode::Teams) look.team = static_cast<int8_t>(cell->currentTeamModeColor);
            if (room->plan().mode == GameMode::Tag) look.team = static_cast<int8_t>(cell->currentTagModeColor);
            if (MessageCodec::Encode(look, w)) host_.Send(peer, kReliableChannel, w.bytes());
        }
        const Snapshot* baseline = guest.acknowledged ? guest.sent->Find(guest.acknowledged) : nullptr;
        if (!SnapshotCodec::Encode(scratch_, baseline, w)) continue;
        host_.Send(peer, kUnreliableChannel, w.bytes());
        guest.sent->Store(scratch_);
        metrics_.ObserveSnapshot(w.bytes().size());
    }
}

uint64_t GameServer::NewToken() {
    // 0 is a first join's; a token is never handed out twice while it stands.
    uint64_t token = 0;
    while (token == 0 || tokens_.contains(token)) token = tokenSource_();
    return token;
}

Room* GameServer::RoomFor(uint64_t token, GameMode mode) {
    if (auto it = tokens_.find(token); it != tokens_.end())
        for (const auto& room : rooms_)
            if (room->id() == it->second && room->plan().mode == mode && room->HasSeat()) return room.get();
    for (const auto& room : rooms_)
        if (room->plan().mode == mode && room->HasSeat()) return room.get();
    return nullptr;
}

void GameServer::Greet(uint32_t peer, std::span<const uint8_t> bytes) {
    HelloMessage hello;
    if (!MessageCodec::Decode(bytes, hello)) return Refuse(peer, RefusalReason::BadHello);
    if (auto reason = HelloCheck::Check(hello, helloRules_)) return Refuse(peer, *reason);
    // A token is either none (a first join) or one this server handed out: a made-up one is
    // refused before any cell is given.
    if (hello.token != 0 && !tokens_.contains(hello.token)) return Refuse(peer, RefusalReason::BadToken);
    Room* room = RoomFor(hello.token, static_cast<GameMode>(hello.mode));
    if (!room) return Refuse(peer, RefusalReason::ServerFull);
    const uint32_t cell = room->Seat();
    if (cell == 0) return Refuse(peer, RefusalReason::RoomFull);
    // The old token is spent: the new one alone brings the person back.
    tokens_.erase(hello.token);
    Guest guest{room->id(), cell, NewToken()};
    tokens_[guest.token] = guest.room;
    tokenOrder_.push_back(guest.token);
    while (tokenOrder_.size() > kMaxTokens) {
        tokens_.erase(tokenOrder_.front());
        tokenOrder_.pop_front();
    }
    guests_[peer] = guest;

    WelcomeMessage welcome;
    welcome.room = room->id();
    welcome.mode = static_cast<uint8_t>(room->plan().mode);
    welcome.cellId = cell;
    welcome.frame = static_cast<uint32_t>(frames_);
    welcome.token = guest.token;
    // The client has the scene file; what it needs besides are the values this room changes.
    for (const auto& [path, value] : room->plan().scene)
        if (welcome.sceneValues.size() < kMaxSceneValues) welcome.sceneValues.push_back({path, value.dump()});
    BitWriter w(8192);
    if (!MessageCodec::Encode(welcome, w)) {
        room->Unseat(cell);
        guests_.erase(peer);
        return Refuse(peer, RefusalReason::BadHello);
    }
    host_.Send(peer, kReliableChannel, w.bytes());
    log_.Info("peer_joined", {{"peer", peer}, {"room", room->plan().name}, {"cell", cell}});
}

void GameServer::Publish() {
    metrics_.rooms.clear();
    for (const auto& room : rooms_)
        metrics_.rooms.push_back({room->plan().name, ModeName(room->plan().mode), room->people(), room->bots(),
                                  room->cellsInPlay(), room->rounds()});
    metrics_.peers = host_.peerCount();
    metrics_.bytesIn = host_.receivedBytes();
    metrics_.bytesOut = host_.sentBytes();
    metrics_.droppedPackets = host_.droppedPackets();
    metrics_.discoveryAnswers = host_.discoveryAnswers();
    metrics_.draining = draining_;
    if (endpoint_) endpoint_->Publish(metrics_.Text(), !draining_);
}

void GameServer::Serve(Clock::time_point until) {
    host_.Service(until, [this](const NetEvent& e) { Handle(e); });
}

void GameServer::Run(const std::atomic<bool>& stop) {
    const Clock::duration frame = Seconds(kFrameSeconds);
    Clock::time_point deadline = Clock::now() + frame;
    Clock::time_point drainEnd{};
    log_.Info("serving", {{"port", port()}, {"rooms", rooms_.size()}});
    for (;;) {
        if (stop.load() && !draining_) {
            draining_ = true;
            drainEnd = Clock::now() + Seconds(options_.drainSeconds);
            log_.Info("draining", {{"peers", host_.peerCount()}});
            // The people are told the server is going and let go; their slots go back to the bots.
            for (const auto& [peer, guest] : guests_) {
                host_.Disconnect(peer, static_cast<uint32_t>(RefusalReason::ShuttingDown));
                for (const auto& room : rooms_)
                    if (room->id() == guest.room) room->Unseat(guest.cell);
            }
            guests_.clear();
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
        Serve(deadline);
        deadline += frame;
    }
    host_.Flush();
    Publish();
    log_.Info("stopped", {{"frames", frames_}});
}
