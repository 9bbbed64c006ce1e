#pragma once
#include "platform/net/EnetRuntime.h"
#include "platform/net/NetEvent.h"
#include "platform/net/NetMessages.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct _ENetHost;
struct _ENetPeer;

// The client's end of the transport: one connection to one server. Connect starts the handshake;
// Service reports Connected once the server let us in, or Disconnected with the reason it gave
// (a RefusalReason), kDisconnectTimedOut when it never answered or stopped answering.
class NetClientHost {
public:
    using Clock = std::chrono::steady_clock;
    struct Config {
        uint32_t protocolVersion = kProtocolVersion;
        uint32_t timeoutLimit = 32, timeoutMinimumMs = 5000, timeoutMaximumMs = 10000;
        size_t maxPacketBytes = 65536;
    };
    using Handler = std::function<void(const NetEvent&)>;

    explicit NetClientHost(const Config& config);
    ~NetClientHost();
    NetClientHost(const NetClientHost&) = delete;
    NetClientHost& operator=(const NetClientHost&) = delete;

    bool ok() const { return host_ != nullptr; }
    const std::string& error() const { return error_; }
    // `host` is a name or a dotted address. False when it does not resolve or a connection is open.
    bool Connect(const std::string& host, uint16_t port);
    void Service(Clock::time_point deadline, const Handler& handler);
    bool Send(uint8_t channel, std::span<const uint8_t> bytes);
    void Flush();
    // Leaves: the server hears kDisconnectLeft once what is queued has left.
    void Disconnect();
    bool connected() const { return connected_; }
    uint32_t roundTripMs() const;
    uint64_t sentBytes() const;
    uint64_t receivedBytes() const;

private:
    void Handle(const void* event, const Handler& handler);

    EnetRuntime runtime_;
    Config config_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    std::string error_;
};
