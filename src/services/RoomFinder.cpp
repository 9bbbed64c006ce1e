#include "services/RoomFinder.h"
#include "services/GamesListDownload.h"
#include <nlohmann/json.hpp>
#include <algorithm>

RoomFinder::RoomFinder() = default;

RoomFinder::~RoomFinder() {
    if (listTicket_) HttpClient::Shared().Cancel(listTicket_);
}

void RoomFinder::Search(const Targets& targets, double now, double seconds) {
    rooms_.clear();
    nonce_ = random_();
    until_ = now + seconds;
    window_ = seconds;
    lastNow_ = now;
    searching_ = true;
    if (targets.broadcast && targets.port != 0) Ask({"255.255.255.255", targets.port}, true);
    // The servers named by the run itself may be a broadcast address (a test's own network);
    // a downloaded list's never are.
    for (const ServerAddress& s : targets.servers) Ask(s, true);
    if (listTicket_) HttpClient::Shared().Cancel(listTicket_);
    listTicket_ = 0;
    if (targets.listUrl.empty()) return;
    HttpRequest request;
    request.url = targets.listUrl;
    request.maxBytes = GamesListDownload::kMaxBytes;
    request.timeoutMs = GamesListDownload::kTimeoutMs;
    // The list's servers are asked as soon as it arrives, with the search's nonce.
    listTicket_ = HttpClient::Shared().Get(request, [this](const HttpResponse& r) {
        listTicket_ = 0;
        if (!r.transportOk || r.status != 200 || !searching_) return;
        // A list that came late still gets its servers a full wait to answer.
        until_ = std::max(until_, lastNow_ + window_);
        for (const ServerAddress& s : ParseList(r.body)) Ask(s, false);
    });
}

void RoomFinder::Ask(const ServerAddress& server, bool broadcast) {
    if (probe_.ok()) probe_.Ask(server.host, server.port, nonce_, broadcast);
}

void RoomFinder::Poll(double now, std::chrono::milliseconds wait) {
    if (!searching_) return;
    lastNow_ = now;
    probe_.Listen(DiscoveryProbe::Clock::now() + wait, [this](const DiscoveryProbe::Found& found) {
        for (const RoomInfo& info : found.answer.rooms) {
            const ServerAddress server{found.address, found.port};
            const bool known = std::any_of(rooms_.begin(), rooms_.end(), [&](const Room& r) {
                return r.server == server && r.info.room == info.room;
            });
            if (!known && rooms_.size() < kMaxRooms) rooms_.push_back({server, info, found.roundTripMs});
        }
    });
    // A list still on its way keeps the search open until it arrives or its download gives up.
    if (now >= until_ && !listTicket_) searching_ = false;
}

std::vector<ServerAddress> RoomFinder::ParseList(const std::string& body) {
    std::vector<ServerAddress> out;
    const nlohmann::json list = nlohmann::json::parse(body, nullptr, false);
    if (!list.is_object() || !list.contains("servers") || !list["servers"].is_array()) return out;
    for (const nlohmann::json& entry : list["servers"]) {
        if (out.size() >= kMaxListedServers) break;
        if (!entry.is_string()) continue;
        if (auto address = ServerAddress::Parse(entry.get<std::string>())) out.push_back(*address);
    }
    return out;
}
