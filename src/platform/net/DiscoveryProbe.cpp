/*
 * Sends a nonce-marked query over its own UDP socket and passes matching answers to a handler. Ask
 * notes the nonce and the time, and Listen compares against both, so Ask comes first and a new Ask
 * makes answers to the earlier query count no more. The socket is stored only once it is bound and
 * non-blocking; until then socket_ is -1 and both calls return at once.
 */
#include "platform/net/DiscoveryProbe.h"
#include "platform/net/MessageCodec.h"
#include <array>
#include <enet/enet.h>

DiscoveryProbe::DiscoveryProbe() {
    if (!runtime_.ok()) return;
    const ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s == ENET_SOCKET_NULL) return;
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;
    if (enet_socket_bind(s, &any) != 0 || enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1) != 0) {
        enet_socket_destroy(s);
        return;
    }
    socket_ = s;
}

DiscoveryProbe::~DiscoveryProbe() {
    if (socket_ >= 0) enet_socket_destroy(socket_);
}

bool DiscoveryProbe::Ask(const std::string& host, uint16_t port, uint32_t nonce, bool broadcast) {
    if (socket_ < 0) return false;
    ENetAddress to{};
    // A numeric address is tried first, as it needs no name lookup.
    if (enet_address_set_host_ip(&to, host.c_str()) != 0 && enet_address_set_host(&to, host.c_str()) != 0) return false;
    to.port = port;
    // Set on each call, so leave to broadcast does not outlast the query that asked for it.
    if (enet_socket_set_option(socket_, ENET_SOCKOPT_BROADCAST, broadcast ? 1 : 0) != 0) return false;
    if (!MessageCodec::Encode(DiscoveryQueryMessage{kProtocolVersion, nonce}, writer_)) return false;
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(writer_.bytes().data());
    buffer.dataLength = writer_.bytes().size();
    nonce_ = nonce;
    askedAt_ = Clock::now();
    return enet_socket_send(socket_, &to, &buffer, 1) > 0;
}

void DiscoveryProbe::Listen(Clock::time_point deadline, const Handler& handler) {
    if (socket_ < 0) return;
    std::array<uint8_t, 1500> datagram{};
    for (;;) {
        ENetAddress from{};
        ENetBuffer buffer;
        buffer.data = datagram.data();
        buffer.dataLength = datagram.size();
        // The socket does not block: 0 means nothing is queued, and only then is the deadline
        // looked at.
        const int got = enet_socket_receive(socket_, &from, &buffer, 1);
        if (got > 0) {
            Found found;
            if (MessageCodec::Decode(std::span<const uint8_t>(datagram.data(), static_cast<size_t>(got)), found.answer) &&
                found.answer.nonce == nonce_) {
                char name[64] = {};
                enet_address_get_host_ip(&from, name, sizeof name);
                found.address = name;
                found.port = from.port;
                found.roundTripMs = static_cast<uint32_t>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - askedAt_).count());
                handler(found);
            }
            continue;
        }
        if (got < 0) return;
        // With 0.7 ms left this gives 0 and listening ends.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        // A wait that times out also returns 0; the loop then tries once more and ends on the
        // clock.
        enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
        // Whole milliseconds rounded down: the wait ends at the deadline or before it.
        if (enet_socket_wait(socket_, &wait, static_cast<enet_uint32>(left)) != 0) return;
    }
}
