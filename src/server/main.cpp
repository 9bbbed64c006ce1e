// gleamio-server: the online rooms of the game, with bots in every place no person holds.
#include "platform/GameRoot.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "server/GameServer.h"
#include "server/JsonLog.h"
#include "server/MetricsEndpoint.h"
#include "server/RoomSceneValues.h"
#include "server/RoomsFile.h"
#include "server/ServerOptions.h"
#include "world/DataError.h"
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>

namespace {
// The signal handler does nothing but set this flag: a signal can interrupt code anywhere, even
// halfway through a log line or an allocation. Run receives the flag by reference.
std::atomic<bool> stopRequested{false};
void OnStopSignal(int) { stopRequested.store(true); }

// The game's own log lines (a data file's warning, a room's notice) go into the server's log.
JsonLog* serverLog = nullptr;
// Reaches the log through serverLog because a plain function cannot capture it. While that pointer
// is null, messages are dropped.
void ToServerLog(Log::Level level, const std::string& message) {
    if (!serverLog) return;
    const nlohmann::json fields = {{"message", message}};
    if (level == Log::Level::Error) serverLog->Error("game", fields);
    else if (level == Log::Level::Warning) serverLog->Warning("game", fields);
    else serverLog->Info("game", fields);
}
}  // namespace

// Exits with 1 when the log, the metrics address or the port cannot be opened, and with 2 for
// wrong options or bad data. The log comes first so that later failures can be written both there
// and to standard error.
int main(int argc, char** argv) {
    ServerOptions o;
    if (const int code = ServerOptions::Parse(argc, argv, o); code >= 0) return code;
    JsonLog log(o.logFile);
    if (!log.ok()) {
        std::cerr << "gleamio-server: cannot open the log " << o.logFile << std::endl;
        return 1;
    }
    // The game's own log lines reach the stream only through the JSON log.
    Log::SetQuiet(true);
    serverLog = &log;
    Log::SetListener(&ToServerLog);
    const std::string root = GameRoot::Find();
    const std::string data = o.gameData.empty() ? root + "/data" : o.gameData;
    // Without --rooms the file follows --game-data: a folder /srv/g gives /srv/g/rooms.json.
    const std::string roomsPath = o.roomsFile.empty() ? data + "/rooms.json" : o.roomsFile;

    std::vector<RoomPlan> plans;
    try {
        plans = RoomsFile::Load(roomsPath, RoomSceneValues());
    } catch (const RoomsFile::Error& e) {
        std::cerr << "gleamio-server: " << e.what() << std::endl;
        log.Error("bad_rooms_file", {{"problem", e.what()}});
        return 2;
    }
    // The seed is logged even when it was drawn, so a later run can be given the same one with
    // --seed.
    const uint64_t seed = o.seedGiven ? o.seed : Random::EntropySeed();
    log.Info("starting", {{"seed", seed}, {"rooms", roomsPath}, {"port", o.port}});

    // Declared before the server, and so destroyed after it on every return: the server is handed
    // a bare pointer to it, null without --metrics.
    std::unique_ptr<MetricsEndpoint> endpoint;
    if (!o.metrics.empty()) {
        endpoint = std::make_unique<MetricsEndpoint>(o.metrics);
        if (!endpoint->ok()) {
            std::cerr << "gleamio-server: " << endpoint->error() << std::endl;
            log.Error("metrics_failed", {{"problem", endpoint->error()}});
            return 1;
        }
        log.Info("metrics", {{"address", o.metrics}, {"port", endpoint->port()}});
    }

    GameServer::Options so;
    so.port = o.port;
    so.maxPeers = static_cast<size_t>(o.maxPeers);
    so.seed = seed;
    so.dataDir = data;
    std::unique_ptr<GameServer> server;
    try {
        server = std::make_unique<GameServer>(so, plans, log, endpoint.get());
    } catch (const DataError& e) {
        std::cerr << "gleamio-server: " << e.what() << std::endl;
        log.Error("bad_data_file", {{"problem", e.what()}});
        return 2;
    }
    if (!server->ok()) {
        std::cerr << "gleamio-server: " << server->error() << std::endl;
        log.Error("port_failed", {{"problem", server->error()}});
        return 1;
    }
    // Installed only once the server is up. Until here both signals keep their default action and
    // end the process, as no loop is running yet to look at the flag.
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    server->Run(stopRequested);
    // The server goes first, while its log and the listener still work. The listener is then
    // removed before `log` is destroyed at the return, so no message can reach a dead log.
    server.reset();
    Log::SetListener(nullptr);
    serverLog = nullptr;
    return 0;
}
