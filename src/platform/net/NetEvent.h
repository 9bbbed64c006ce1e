#pragma once
#include <cstdint>
#include <span>

// The transport's two channels: reliable and ordered (handshake, appearances, match events,
// results), and unreliable but sequenced (inputs up, snapshots down: a late one is dropped).
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;
constexpr uint8_t kChannelCount = 2;

// What a disconnect says about why: 0 when the other side said nothing (it timed out or vanished),
// a RefusalReason when a server turned the client away, kDisconnectLeft when a side just left.
constexpr uint32_t kDisconnectTimedOut = 0;
constexpr uint32_t kDisconnectLeft = 16;

// What a host's service loop reports. The bytes are valid during the handler's call only.
struct NetEvent {
    enum class Type { Connected, Received, Disconnected };
    Type type = Type::Connected;
    uint32_t peer = 0;      // the server's id of a peer; 0 on the client
    uint8_t channel = 0;
    std::span<const uint8_t> data;
    uint32_t reason = 0;    // of a disconnect
};
