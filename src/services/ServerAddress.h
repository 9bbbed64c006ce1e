#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A server's address as a player types it, "host:port": a name or dotted address and a port from 1
// to 65535. Anything else (blanks, a missing or zero port, signs a host name cannot hold) is
// turned away before it reaches the network.
struct ServerAddress {
    std::string host;
    uint16_t port = 0;

    static std::optional<ServerAddress> Parse(const std::string& text);
    std::string ToString() const { return host + ":" + std::to_string(port); }
    bool operator==(const ServerAddress&) const = default;
};
