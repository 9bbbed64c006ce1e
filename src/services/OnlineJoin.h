#pragma once
#include "platform/net/NetClientHost.h"
#include "platform/net/NetMessages.h"
#include "services/ServerAddress.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ItemCatalogue;

// The client's way into a room: connects with our protocol version in the connect data, sends the
// hello once the server lets the connection in, and waits for the welcome or the refusal. The
// outcome goes to every subscriber (the menu shows it; the headless runner ends on it), so the
// screens never poll the transport. Time is the caller's, in seconds, so a headless run measures
// the wait on its own clock.
class OnlineJoin {
public:
    struct Outcome {
        enum class Kind { Joined, Refused, NoAnswer, LostConnection, BadAddress, UnknownHost };
        Kind kind = Kind::NoAnswer;
        RefusalReason reason = RefusalReason::BadHello;  // of a refusal
        uint32_t serverVersion = kProtocolVersion;       // of a version refusal
        WelcomeMessage welcome{};                        // of a join
    };
    using Listener = std::function<void(const Outcome&)>;

    explicit OnlineJoin(NetClientHost::Config transport = {});
    ~OnlineJoin();

    // Starts a join, dropping one under way. The outcome comes from a later Poll (at once for an
    // address that does not resolve).
    void Start(const ServerAddress& address, const HelloMessage& hello, double now, double timeoutSeconds);
    // Handles what arrived, waiting up to `wait` for traffic; ends the join once `timeoutSeconds`
    // passed without an answer.
    void Poll(double now, std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // Gives up the join under way: the server hears that we left; no outcome follows.
    void Cancel();
    bool busy() const { return busy_; }
    // The connection of the last join that succeeded, for the room's scene to take over.
    std::unique_ptr<NetClientHost> TakeConnection();
    void Subscribe(Listener listener) { listeners_.push_back(std::move(listener)); }

    // The hello's nickname by the menu's rules: at most `limit` characters, no control
    // characters, broken UTF-8 dropped, and never past what the message carries.
    static std::string HelloNickname(const std::string& typed, size_t limit = 16);
    // The hello of the player on this machine: the saved nickname, skin (numbered through the
    // catalogue kind by kind), the skin's saved colour and the font (by its place in the list),
    // asking for a room of `mode` (a mode past the four asks for FFA).
    static HelloMessage SavedHello(const ItemCatalogue& catalogue, uint8_t mode);
    // The phrase that tells the player an outcome, in the interface's phrase tables.
    static const char* Phrase(const Outcome& outcome);

private:
    void Finish(const Outcome& outcome);
    void OnEvent(const NetEvent& event);

    NetClientHost::Config transport_;
    std::unique_ptr<NetClientHost> host_;
    HelloMessage hello_;
    double deadline_ = 0.0;
    bool busy_ = false;
    bool helloSent_ = false;
    std::optional<Outcome> pending_;  // heard during the transport's service, told after it
    std::vector<Listener> listeners_;
};
