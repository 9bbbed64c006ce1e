#pragma once
#include "platform/HttpClient.h"
#include "platform/net/DiscoveryProbe.h"
#include "services/ServerAddress.h"
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The rooms a player can join: servers on the local network (one broadcast query), servers of a
// list address (an HTTPS JSON list, capped like the games list, each server then asked itself)
// and any server named outright. Every answer must echo the search's nonce; a room is listed once
// per server, with the round trip of its server's answer.
class RoomFinder {
public:
    struct Room {
        ServerAddress server;  // where to join it
        RoomInfo info;
        uint32_t pingMs = 0;
    };
    struct Targets {
        bool broadcast = false;              // the local network
        uint16_t port = 0;                   // the port the local network's servers answer on
        std::vector<ServerAddress> servers;  // asked one by one (the run's own choice: may be a broadcast address)
        std::string listUrl;                 // "" = no list
    };
    static constexpr size_t kMaxListedServers = 32;

    RoomFinder();
    ~RoomFinder();
    RoomFinder(const RoomFinder&) = delete;
    RoomFinder& operator=(const RoomFinder&) = delete;

    // Forgets the rooms found so far and asks afresh, listening for `seconds` of the caller's clock.
    void Search(const Targets& targets, double now, double seconds);
    // Reads the answers that arrived, waiting up to `wait` while the search listens.
    void Poll(double now, std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    bool searching() const { return searching_; }
    const std::vector<Room>& rooms() const { return rooms_; }
    // The servers of a downloaded list: {"servers": ["host:port", ...]}; bad entries are skipped,
    // at most kMaxListedServers are kept. Empty for anything that is not such a list.
    static std::vector<ServerAddress> ParseList(const std::string& body);

private:
    void Ask(const ServerAddress& server, bool broadcast);
    DiscoveryProbe probe_;
    std::mt19937 random_{std::random_device{}()};
    uint32_t nonce_ = 0;
    double until_ = 0.0, window_ = 0.0, lastNow_ = 0.0;
    bool searching_ = false;
    HttpClient::Ticket listTicket_ = 0;
    std::vector<Room> rooms_;
};
