#pragma once
#include "platform/net/BitWriter.h"
#include "platform/net/MessageCodec.h"
#include "platform/net/NetServerHost.h"
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A room server of the tests' own on 127.0.0.1, served from its own thread until destroyed: it
// answers room queries with two rooms (FFA with 3 of 10 people and 7 bots, battle royale with 20
// bots), and every hello, a moment later, with a welcome or the given refusal. It keeps the mode
// each hello asked for.
class LoopbackRoomServer {
public:
    explicit LoopbackRoomServer(std::optional<RefusalReason> refuse) : refuse_(refuse) {
        NetServerHost::Config c;
        c.bindAddress = "127.0.0.1";
        host_ = std::make_unique<NetServerHost>(c);
        host_->AnswerDiscovery([](const DiscoveryQueryMessage&, DiscoveryAnswerMessage& answer) {
            answer.rooms = {RoomInfo{1, 0, 3, 7, 10}, RoomInfo{2, 3, 0, 20, 20}};
            return true;
        });
        thread_ = std::thread([this] {
            while (!stop_) {
                host_->Service(std::chrono::steady_clock::now() + std::chrono::milliseconds(5), [this](const NetEvent& e) { Heard(e); });
                // Answered a moment later, as a far server would: long enough for the connecting
                // screen to be seen, well inside the join's wait.
                for (auto it = due_.begin(); it != due_.end();)
                    if (std::chrono::steady_clock::now() >= it->second) {
                        Answer(it->first);
                        it = due_.erase(it);
                    } else {
                        ++it;
                    }
            }
        });
    }
    ~LoopbackRoomServer() {
        stop_ = true;
        thread_.join();
    }
    bool ok() const { return host_->ok(); }
    std::string address() const { return "127.0.0.1:" + std::to_string(host_->port()); }
    std::vector<uint8_t> modesAsked() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return modes_;
    }

private:
    void Heard(const NetEvent& e) {
        HelloMessage hello;
        if (e.type != NetEvent::Type::Received || !MessageCodec::Decode(e.data, hello)) return;
        due_.emplace_back(e.peer, std::chrono::steady_clock::now() + std::chrono::milliseconds(150));
        std::lock_guard<std::mutex> lock(mutex_);
        modes_.push_back(hello.mode);
    }
    void Answer(uint32_t peer) {
        BitWriter w(1024);
        if (refuse_) MessageCodec::Encode(RefusalMessage{*refuse_, kProtocolVersion}, w);
        else MessageCodec::Encode(WelcomeMessage{1, 0, 42, 600, 99, {}}, w);
        host_->Send(peer, kReliableChannel, w.bytes());
    }
    std::optional<RefusalReason> refuse_;
    mutable std::mutex mutex_;
    std::vector<uint8_t> modes_;
    std::vector<std::pair<uint32_t, std::chrono::steady_clock::time_point>> due_;
    std::unique_ptr<NetServerHost> host_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
