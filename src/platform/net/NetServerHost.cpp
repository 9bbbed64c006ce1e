/*
 * Turns ENet's connects, packets and disconnects into NetEvents for a handler, and answers
 * discovery queries on the same UDP socket. Service pumps the host and hands each event to Handle,
 * which gives an accepted peer an id, kept both in ENet's peer data and as the key of peers_, so
 * that later events find their peer. Letting a peer go runs Forget, which cuts that link, and
 * ENet's own late disconnect event for it is then ignored. Discovery datagrams take another path,
 * through Intercept, which finds its host by tServing, set only while Service runs.
 */
#include "platform/net/NetServerHost.h"
#include <enet/enet.h>

#include "platform/net/MessageCodec.h"
#include <algorithm>

namespace {
// The host whose Service is running on this thread: ENet's intercept hook has no user pointer.
thread_local NetServerHost* tServing = nullptr;

// Slots beyond the cap, so that a peer past it can still be told why it is refused.
constexpr size_t kSpareSlots = 8;

// The id is the pointer's own value, not something behind it. Null gives 0, which nextId_ skips,
// so a refused or forgotten peer matches nothing in peers_.
uint32_t IdOf(const ENetPeer* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p->data)); }
}

NetServerHost::NetServerHost(const Config& config) : config_(config) {
    if (!runtime_.ok()) {
        error_ = "the network library did not start";
        return;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, config.bindAddress.c_str()) != 0) {
        error_ = "not an address: " + config.bindAddress;
        return;
    }
    address.port = config.port;
    // The default cap of 64 makes 72 slots. The two zeros leave bandwidth unlimited both ways.
    host_ = enet_host_create(&address, config.maxPeers + kSpareSlots, kChannelCount, 0, 0);
    if (!host_) {
        error_ = "cannot listen on " + config.bindAddress + ":" + std::to_string(config.port);
        return;
    }
    host_->maximumPacketSize = config.maxPacketBytes;
    host_->maximumWaitingData = config.maxWaitingBytes;
    // One more than the cap, so that the one past it is refused with its reason; ENet ignores the rest.
    host_->duplicatePeers = config.peersPerAddress + 1;
}

NetServerHost::~NetServerHost() {
    if (!host_) return;
    // Sent at once, because the host is destroyed next and could not deliver a queued notice.
    for (auto& [id, p] : peers_) enet_peer_disconnect_now(p.enet, kDisconnectLeft);
    enet_host_destroy(host_);
}

uint16_t NetServerHost::port() const {
    if (!host_) return 0;
    ENetAddress bound{};
    // With a configured port of 0 only the socket knows which one the system picked.
    if (enet_socket_get_address(host_->socket, &bound) != 0) return host_->address.port;
    return bound.port;
}

double NetServerHost::Now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

void NetServerHost::Service(Clock::time_point deadline, const Handler& handler) {
    if (!host_) return;
    // Kept so that a handler may service another host on this thread; Restore puts the outer one
    // back on every exit, an exception included.
    NetServerHost* const outer = tServing;
    tServing = this;
    struct Restore {
        NetServerHost* outer;
        ~Restore() { tServing = outer; }
    } restore{outer};
    EnetRuntime::ServiceUntil(host_, deadline, [&](const void* event) { Handle(event, handler); });
}

void NetServerHost::Handle(const void* raw, const Handler& handler) {
    const ENetEvent& event = *static_cast<const ENetEvent*>(raw);
    ENetPeer* peer = event.peer;
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            // The id is given out and the address counted only after all three checks, so Refuse
            // has neither to undo.
            if (event.data != config_.protocolVersion) return Refuse(peer, RefusalReason::VersionMismatch);
            if (peers_.size() >= config_.maxPeers) return Refuse(peer, RefusalReason::ServerFull);
            const uint32_t address = peer->address.host;
            if (perAddress_[address] >= config_.peersPerAddress) return Refuse(peer, RefusalReason::TooManyFromAddress);
            const uint32_t id = nextId_++;
            // After 4294967295 the counter wraps to 0, which means no peer, so it goes on from 1.
            if (nextId_ == 0) nextId_ = 1;
            peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
            enet_peer_timeout(peer, config_.timeoutLimit, config_.timeoutMinimumMs, config_.timeoutMaximumMs);
            peers_.emplace(id, Peer{peer, address, PeerRateLimit(config_.caps, Now())});
            ++perAddress_[address];
            NetEvent e;
            e.type = NetEvent::Type::Connected;
            e.peer = id;
            handler(e);
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const uint32_t id = IdOf(peer);
            auto it = peers_.find(id);
            if (it == peers_.end()) {
                enet_packet_destroy(event.packet);
                return;
            }
            const PeerRateLimit::Verdict verdict = it->second.limit.Admit(event.packet->dataLength, Now());
            if (verdict != PeerRateLimit::Verdict::Accept) {
                enet_packet_destroy(event.packet);
                ++dropped_;
                if (verdict == PeerRateLimit::Verdict::Disconnect) {
                    enet_peer_disconnect(peer, static_cast<uint32_t>(RefusalReason::TooMuchTraffic));
                    // Forgotten before the handler hears of it: a Send to this id already fails,
                    // and the disconnect event ENet raises later is not reported a second time.
                    Forget(id);
                    NetEvent e;
                    e.type = NetEvent::Type::Disconnected;
                    e.peer = id;
                    e.reason = static_cast<uint32_t>(RefusalReason::TooMuchTraffic);
                    handler(e);
                }
                return;
            }
            NetEvent e;
            e.type = NetEvent::Type::Received;
            e.peer = id;
            e.channel = event.channelID;
            e.data = {event.packet->data, event.packet->dataLength};
            // The handler may call Disconnect and erase this peer's entry, so `it` must not be
            // used from here on. The packet is freed only after the call, as e.data points into
            // it.
            handler(e);
            enet_packet_destroy(event.packet);
            return;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const uint32_t id = IdOf(peer);
            if (!peers_.count(id)) return;  // one refused or let go already
            Forget(id);
            NetEvent e;
            e.type = NetEvent::Type::Disconnected;
            e.peer = id;
            e.reason = event.data;
            handler(e);
            return;
        }
        case ENET_EVENT_TYPE_NONE: return;
    }
}

void NetServerHost::Refuse(ENetPeer* peer, RefusalReason reason) {
    peer->data = nullptr;
    enet_peer_disconnect(peer, static_cast<uint32_t>(reason));
}

void NetServerHost::Forget(uint32_t id) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    it->second.enet->data = nullptr;
    auto a = perAddress_.find(it->second.address);
    // The entry goes with the address's last peer, so the map does not keep addresses that have
    // left.
    if (a != perAddress_.end() && --a->second == 0) perAddress_.erase(a);
    peers_.erase(it);
}

bool NetServerHost::Send(uint32_t peer, uint8_t channel, std::span<const uint8_t> bytes) {
    auto it = peers_.find(peer);
    if (it == peers_.end() || channel >= kChannelCount) return false;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                            channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
    // free.
    if (enet_peer_send(it->second.enet, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void NetServerHost::Flush() {
    if (host_) enet_host_flush(host_);
}

void NetServerHost::Disconnect(uint32_t peer, uint32_t reason) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // Unlike the plain disconnect in Handle, which discards the peer's queues, this waits for them
    // to empty. The id stops working at once all the same.
    enet_peer_disconnect_later(it->second.enet, reason);
    Forget(peer);
}

void NetServerHost::AnswerDiscovery(DiscoveryHandler handler, double answersPerSecond) {
    discovery_ = std::move(handler);
    // Answer charges one packet and one byte a query, so at 50 a second the bucket of 50 packets
    // runs out long before the one of 60000 bytes. The huge sustain time keeps the verdict from
    // becoming Disconnect, as there is no peer to drop.
    discoveryLimit_ = PeerRateLimit({answersPerSecond, answersPerSecond * 1200, 1, 1e300}, Now());
    if (host_) host_->intercept = [](ENetHost* host, ENetEvent* event) { return Intercept(host, event); };
}

int NetServerHost::Intercept(ENetHost* host, void*) {
    NetServerHost* self = tServing;
    const std::span<const uint8_t> datagram(host->receivedData, host->receivedDataLength);
    // Only datagrams that start with the discovery magic are ours; the rest are ENet's.
    if (!self || self->host_ != host || datagram.size() < kDiscoveryMagic.size() ||
        !std::equal(kDiscoveryMagic.begin(), kDiscoveryMagic.end(), datagram.begin()))
        return 0;
    // The result is ignored: a datagram with the magic counts as taken even when malformed or over
    // the limit, and the 1 keeps ENet from parsing it.
    self->Answer(datagram, &host->receivedAddress);
    return 1;
}

bool NetServerHost::Answer(std::span<const uint8_t> datagram, const void* from) {
    DiscoveryQueryMessage query;
    if (!discovery_ || !MessageCodec::Decode(datagram, query)) return false;
    // Checked after decoding, so that malformed queries use up no answers, and before the handler,
    // so that a flood does not run it.
    if (discoveryLimit_.Admit(1, Now()) != PeerRateLimit::Verdict::Accept) return false;
    DiscoveryAnswerMessage answer;
    answer.nonce = query.nonce;
    if (!discovery_(query, answer)) return false;
    // Set after the handler, so that it cannot change the version or the nonce.
    answer.protocolVersion = config_.protocolVersion;
    answer.nonce = query.nonce;
    if (!MessageCodec::Encode(answer, discoveryWriter_)) return false;
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(discoveryWriter_.bytes().data());
    buffer.dataLength = discoveryWriter_.bytes().size();
    // Goes straight to the socket, as the sender is no ENet peer. A result of 0 means the send
    // would have blocked: the answer is given up, not queued.
    if (enet_socket_send(host_->socket, static_cast<const ENetAddress*>(from), &buffer, 1) <= 0) return false;
    ++discoveryAnswers_;
    return true;
}

uint64_t NetServerHost::sentBytes() const { return host_ ? host_->totalSentData : 0; }
uint64_t NetServerHost::receivedBytes() const { return host_ ? host_->totalReceivedData : 0; }

// An unknown id also gives 0.
uint32_t NetServerHost::RoundTripMs(uint32_t peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second.enet->roundTripTime;
}
