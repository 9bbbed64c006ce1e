/*
 * Holds one ENet host with room for one outgoing connection and turns ENet's events into
 * NetEvents. Connect only begins the handshake; the rest happens inside Service, which must be
 * called regularly for packets to arrive and for connected_ and peer_ to follow the connection. If
 * start-up fails, host_ stays null, error_ says why and the other calls do nothing.
 */
#include "platform/net/NetClientHost.h"
#include <enet/enet.h>

NetClientHost::NetClientHost(const Config& config) : config_(config) {
    if (!runtime_.ok()) {
        error_ = "the network library did not start";
        return;
    }
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!host_) {
        error_ = "cannot open a socket";
        return;
    }
    host_->maximumPacketSize = config.maxPacketBytes;
}

NetClientHost::~NetClientHost() {
    if (!host_) return;
    // Tells the server at once, without waiting for an answer, while the host that owns the peer
    // still exists.
    if (peer_) enet_peer_disconnect_now(peer_, kDisconnectLeft);
    enet_host_destroy(host_);
}

bool NetClientHost::Connect(const std::string& host, uint16_t port) {
    // peer_ stays set from the first attempt on, so a second Connect is refused until a disconnect
    // event clears it.
    if (!host_ || peer_) return false;
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        error_ = "unknown host: " + host;
        return false;
    }
    address.port = port;
    peer_ = enet_host_connect(host_, &address, kChannelCount, config_.protocolVersion);
    if (!peer_) {
        error_ = "cannot connect";
        return false;
    }
    enet_peer_timeout(peer_, config_.timeoutLimit, config_.timeoutMinimumMs, config_.timeoutMaximumMs);
    return true;
}

void NetClientHost::Service(Clock::time_point deadline, const Handler& handler) {
    if (!host_) return;
    EnetRuntime::ServiceUntil(host_, deadline, [&](const void* event) { Handle(event, handler); });
}

void NetClientHost::Handle(const void* raw, const Handler& handler) {
    const ENetEvent& event = *static_cast<const ENetEvent*>(raw);
    NetEvent e;
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            connected_ = true;
            e.type = NetEvent::Type::Connected;
            handler(e);
            return;
        case ENET_EVENT_TYPE_RECEIVE:
            e.type = NetEvent::Type::Received;
            e.channel = event.channelID;
            // Built from the packet's own pointer and length, so the packet is destroyed only
            // after the handler is done with it.
            e.data = {event.packet->data, event.packet->dataLength};
            handler(e);
            enet_packet_destroy(event.packet);
            return;
        case ENET_EVENT_TYPE_DISCONNECT:
            connected_ = false;
            // Cleared before the handler runs, so the handler may call Connect again.
            peer_ = nullptr;
            e.type = NetEvent::Type::Disconnected;
            e.reason = event.data;
            handler(e);
            return;
        case ENET_EVENT_TYPE_NONE: return;
    }
}

bool NetClientHost::Send(uint8_t channel, std::span<const uint8_t> bytes) {
    if (!peer_ || !connected_ || channel >= kChannelCount) return false;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                            channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    // ENet owns the packet once it is queued; after a failure it is still ours to destroy.
    if (enet_peer_send(peer_, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void NetClientHost::Flush() {
    if (host_) enet_host_flush(host_);
}

void NetClientHost::Disconnect() {
    if (!peer_) return;
    // On a live connection, packets already queued go out first. peer_ is left set for Handle to
    // clear, so Service must keep running until the Disconnected event.
    enet_peer_disconnect_later(peer_, kDisconnectLeft);
}

uint32_t NetClientHost::roundTripMs() const { return peer_ ? peer_->roundTripTime : 0; }
uint64_t NetClientHost::sentBytes() const { return host_ ? host_->totalSentData : 0; }
uint64_t NetClientHost::receivedBytes() const { return host_ ? host_->totalReceivedData : 0; }
