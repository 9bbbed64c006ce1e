#pragma once
#include "platform/net/BitWriter.h"
#include "platform/net/EnetRuntime.h"
#include "platform/net/NetMessages.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// Asks servers which rooms they hold: a query to one address (or, when a person opens the rooms
// panel, the local network's broadcast address), and the answers that come back within a wait.
// An answer counts only if it echoes the query's nonce and reads as an answer; its round trip is
// the time since the query.
class DiscoveryProbe {
public:
    using Clock = std::chrono::steady_clock;
    struct Found {
        std::string address;  // dotted, as Connect takes it
        uint16_t port = 0;
        DiscoveryAnswerMessage answer;
        uint32_t roundTripMs = 0;
    };
    using Handler = std::function<void(const Found&)>;

    DiscoveryProbe();
    ~DiscoveryProbe();
    DiscoveryProbe(const DiscoveryProbe&) = delete;
    DiscoveryProbe& operator=(const DiscoveryProbe&) = delete;

    bool ok() const { return socket_ >= 0; }
    // Sends a query; `broadcast` allows a broadcast address. False if it could not be sent.
    bool Ask(const std::string& host, uint16_t port, uint32_t nonce, bool broadcast = false);
    // Reports the answers that arrive until `deadline`, never waiting past it.
    void Listen(Clock::time_point deadline, const Handler& handler);

private:
    EnetRuntime runtime_;
    int socket_ = -1;
    uint32_t nonce_ = 0;
    Clock::time_point askedAt_{};
    BitWriter writer_{64};
};
