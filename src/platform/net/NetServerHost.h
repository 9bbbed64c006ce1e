#pragma once
#include "platform/net/BitWriter.h"
#include "platform/net/EnetRuntime.h"
#include "platform/net/NetEvent.h"
#include "platform/net/NetMessages.h"
#include "platform/net/PeerRateLimit.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>

struct _ENetHost;
struct _ENetPeer;

// The server's end of the transport: one UDP port, many peers. A peer is let in only if its connect
// data carries our protocol version, the server has room and its address has not too many peers
// already; otherwise it is disconnected with the reason (a RefusalReason) and never reported.
// A peer's packets pass its PeerRateLimit: excess is dropped, and a peer that keeps sending past
// its caps is disconnected (reported with TooMuchTraffic).
class NetServerHost {
public:
    using Clock = std::chrono::steady_clock;
    struct Config {
        std::string bindAddress = "0.0.0.0";
        uint16_t port = 0;          // 0: a free port the system picks
        size_t maxPeers = 64;
        size_t peersPerAddress = 4;
        uint32_t protocolVersion = kProtocolVersion;
        PeerRateLimit::Caps caps;
        // ENet's timeout: a peer is lost once `timeoutLimit` resends went unanswered and at least
        // timeoutMinimumMs passed, or in any case after timeoutMaximumMs.
        uint32_t timeoutLimit = 32, timeoutMinimumMs = 5000, timeoutMaximumMs = 10000;
        size_t maxPacketBytes = 16384;       // ENet would otherwise take packets of up to 32 MB
        size_t maxWaitingBytes = 256 * 1024; // per peer, of packets waiting to be put together
    };
    using Handler = std::function<void(const NetEvent&)>;
    // Answers a discovery query that arrived on the port beside ENet's traffic: fills `answer`
    // and gives true to send it back to where the query came from.
    using DiscoveryHandler = std::function<bool(const DiscoveryQueryMessage& query, DiscoveryAnswerMessage& answer)>;

    explicit NetServerHost(const Config& config);
    ~NetServerHost();
    NetServerHost(const NetServerHost&) = delete;
    NetServerHost& operator=(const NetServerHost&) = delete;

    bool ok() const { return host_ != nullptr; }
    const std::string& error() const { return error_; }
    uint16_t port() const;

    // Handles what arrives until `deadline`, waiting for traffic in between but never past it.
    void Service(Clock::time_point deadline, const Handler& handler);
    // Queues a message on a channel; it leaves at the next Service or Flush.
    bool Send(uint32_t peer, uint8_t channel, std::span<const uint8_t> bytes);
    void Flush();
    // From now on, queries of DiscoveryProbe are answered through `handler`, at most
    // `answersPerSecond` a second in all (an answer is bigger than a query: the cap keeps the
    // port from being turned against a forged sender).
    void AnswerDiscovery(DiscoveryHandler handler, double answersPerSecond = 50);
    uint64_t discoveryAnswers() const { return discoveryAnswers_; }
    // Lets the peer go once what is queued for it has left; no Disconnected event follows.
    void Disconnect(uint32_t peer, uint32_t reason);

    size_t peerCount() const { return peers_.size(); }
    uint64_t droppedPackets() const { return dropped_; }
    // Bytes ENet sent and received, its own headers included (UDP's and IP's not).
    uint64_t sentBytes() const;
    uint64_t receivedBytes() const;
    // The peer's round trip as ENet measures it, in milliseconds.
    uint32_t RoundTripMs(uint32_t peer) const;

private:
    struct Peer {
        _ENetPeer* enet;
        uint32_t address;
        PeerRateLimit limit;
    };
    void Handle(const void* event, const Handler& handler);
    void Refuse(_ENetPeer* peer, RefusalReason reason);
    void Forget(uint32_t id);
    double Now() const;
    static int Intercept(_ENetHost* host, void* event);
    bool Answer(std::span<const uint8_t> datagram, const void* from);

    EnetRuntime runtime_;
    Config config_;
    _ENetHost* host_ = nullptr;
    std::string error_;
    std::unordered_map<uint32_t, Peer> peers_;
    std::unordered_map<uint32_t, size_t> perAddress_;
    uint32_t nextId_ = 1;
    uint64_t dropped_ = 0;
    DiscoveryHandler discovery_;
    PeerRateLimit discoveryLimit_;
    BitWriter discoveryWriter_{1200};
    uint64_t discoveryAnswers_ = 0;
    Clock::time_point start_ = Clock::now();
};
