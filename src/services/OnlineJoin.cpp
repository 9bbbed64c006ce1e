/*
 * Carries one join attempt from connecting to its outcome. Start opens a fresh transport, Poll
 * services it, and OnEvent turns what it hears into a pending outcome that Poll passes to Finish
 * once the service call has returned. Finish tells the listeners, and after a successful join the
 * connection waits in host_ for TakeConnection. The static helpers stand apart from that state:
 * they clean a nickname, build the hello from saved preferences and word an outcome.
 */
#include "services/OnlineJoin.h"
#include "platform/net/BitWriter.h"
#include "platform/net/MessageCodec.h"
#include "game/ItemCatalogue.h"
#include "platform/ColorPrefs.h"
#include "platform/PlayerPrefs.h"

OnlineJoin::OnlineJoin(NetClientHost::Config transport) : transport_(transport) {}

OnlineJoin::~OnlineJoin() { Cancel(); }

void OnlineJoin::Start(const ServerAddress& address, const HelloMessage& hello, double now, double timeoutSeconds) {
    Cancel();
    hello_ = hello;
    hello_.nickname = HelloNickname(hello.nickname);
    helloSent_ = false;
    deadline_ = now + timeoutSeconds;
    busy_ = true;
    host_ = std::make_unique<NetClientHost>(transport_);
    if (!host_->ok()) {
        Finish({Outcome::Kind::NoAnswer});
        return;
    }
    if (!host_->Connect(address.host, address.port)) Finish({Outcome::Kind::UnknownHost});
}

void OnlineJoin::Poll(double now, std::chrono::milliseconds wait) {
    if (!busy_ || !host_) return;
    host_->Service(NetClientHost::Clock::now() + wait, [this](const NetEvent& e) { OnEvent(e); });
    // Ended here, once the transport is done with its events: a listener may close it or start anew.
    if (pending_) {
        // Copied and cleared first: Finish takes a reference, and a listener that calls Start
        // would reset pending_ under it.
        const Outcome outcome = *pending_;
        pending_.reset();
        Finish(outcome);
    } else if (now >= deadline_) {
        // Reached only when this Poll heard no outcome, so an answer arriving right at the
        // deadline still counts.
        Finish({Outcome::Kind::NoAnswer});
    }
}

void OnlineJoin::OnEvent(const NetEvent& event) {
    // The first outcome stands; a disconnect that follows a refusal in the same service call
    // cannot replace it.
    if (pending_) return;
    switch (event.type) {
        case NetEvent::Type::Connected: {
            BitWriter w(1024);
            if (!MessageCodec::Encode(hello_, w) || !host_->Send(kReliableChannel, w.bytes())) {
                pending_ = Outcome{Outcome::Kind::LostConnection};
                return;
            }
            host_->Flush();
            helloSent_ = true;
            return;
        }
        case NetEvent::Type::Received: {
            // Before the welcome only the handshake's answers count; anything else waits its turn.
            const auto type = MessageCodec::TypeOf(event.data);
            if (type == MessageType::Welcome) {
                Outcome o{Outcome::Kind::Joined};
                // A welcome that does not decode sets nothing, so the join goes on waiting until
                // another event or the deadline.
                if (MessageCodec::Decode(event.data, o.welcome)) pending_ = o;
            } else if (type == MessageType::Refusal) {
                RefusalMessage refusal;
                if (!MessageCodec::Decode(event.data, refusal)) return;
                Outcome o{Outcome::Kind::Refused, refusal.reason, refusal.serverVersion};
                pending_ = o;
            }
            return;
        }
        case NetEvent::Type::Disconnected: {
            Outcome o{Outcome::Kind::LostConnection};
            // The disconnect reason can carry a refusal: 1 to kLastRefusalReason is cast straight
            // to RefusalReason, while 0 stays a lost connection.
            if (event.reason >= 1 && event.reason <= kLastRefusalReason) {
                o.kind = Outcome::Kind::Refused;
                o.reason = static_cast<RefusalReason>(event.reason);
            } else if (event.reason == kDisconnectTimedOut && !helloSent_) {
                o.kind = Outcome::Kind::NoAnswer;
            }
            pending_ = o;
            return;
        }
    }
}

void OnlineJoin::Finish(const Outcome& outcome) {
    // Cleared before the listeners run, so one of them can already call TakeConnection, which
    // gives null while busy.
    busy_ = false;
    // Only a welcome keeps the connection; a refused or lost one is closed now.
    if (outcome.kind != Outcome::Kind::Joined) host_.reset();
    // A listener may start the next join: it reads the outcome from this copy.
    const std::vector<Listener> listeners = listeners_;
    // Walking the copy also lets a listener subscribe another without invalidating the loop.
    for (const Listener& l : listeners) l(outcome);
}

void OnlineJoin::Cancel() {
    // Closing the connection tells the server we left.
    busy_ = false;
    pending_.reset();
    host_.reset();
}

std::unique_ptr<NetClientHost> OnlineJoin::TakeConnection() { return busy_ ? nullptr : std::move(host_); }

std::string OnlineJoin::HelloNickname(const std::string& typed, size_t limit) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < typed.size() && characters < limit;) {
        const auto c = static_cast<unsigned char>(typed[i]);
        // The lead byte gives the sequence length: 0xC3 shifted right by 5 is 0x6, so two bytes. A
        // stray continuation byte such as 0xA9 matches no pattern and gives 0.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length is checked against the end of the text before the continuation bytes are
        // read.
        bool whole = length > 0 && i + length <= typed.size();
        for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(typed[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            ++i;  // a broken sequence: its first byte goes
            continue;
        }
        const bool control = length == 1 && (c < 0x20 || c == 0x7F);
        // A character that would pass kMaxNameBytes is left out whole, never cut. Skipped
        // characters do not count towards the limit.
        if (!control && out.size() + length <= kMaxNameBytes) {
            out.append(typed, i, length);
            ++characters;
        }
        i += length;
    }
    return out;
}

const char* OnlineJoin::Phrase(const Outcome& o) {
    switch (o.kind) {
        case Outcome::Kind::Joined: return "Joined the room";
        case Outcome::Kind::NoAnswer: return "The server does not answer";
        case Outcome::Kind::LostConnection: return "Connection lost";
        case Outcome::Kind::BadAddress: return "Type an address as host:port";
        case Outcome::Kind::UnknownHost: return "No server is known by that name";
        case Outcome::Kind::Refused: break;
    }
    switch (o.reason) {
        case RefusalReason::VersionMismatch: return "This server runs another version of the game";
        case RefusalReason::ServerFull:
        case RefusalReason::RoomFull: return "The server is full";
        case RefusalReason::BadToken: return "The server did not accept your pass";
        case RefusalReason::TooManyFromAddress: return "Too many players from your address";
        case RefusalReason::ShuttingDown: return "The server is shutting down";
        case RefusalReason::BadHello:
        case RefusalReason::TooMuchTraffic: break;
    }
    return "The server turned you away";
}

HelloMessage OnlineJoin::SavedHello(const ItemCatalogue& catalogue, uint8_t mode) {
    HelloMessage hello;
    hello.mode = mode < kModeCount ? mode : 0;
    hello.nickname = HelloNickname(PlayerPrefs::GetString("PlayerNickname"));
    const std::string usedSkin = PlayerPrefs::GetString("UsedSkin");
    // The number runs on across kinds: with three skins in the first kind, the second skin of the
    // next kind is 4. Reordering the catalogue therefore changes what is sent.
    uint32_t index = 0;
    for (int k = 0; k < static_cast<int>(SkinType::Last); ++k)
        for (const SkinItemData& s : catalogue.SkinsOf(static_cast<SkinType>(k))) {
            if (s.skinName == usedSkin) {
                hello.skin = index;
                hello.colour = QuantizeColor(ColorPrefs::GetColor(s.skinSprite + "Color"));
            }
            ++index;
        }
    const std::string usedFont = PlayerPrefs::GetString("UsedFont");
    const auto& fonts = catalogue.Fonts();
    // Without a match the hello keeps its default font; of two fonts with the same name the later
    // one wins.
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].fontName == usedFont) hello.font = static_cast<uint32_t>(i);
    return hello;
}
