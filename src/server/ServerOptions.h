#pragma once
#include <cstdint>
#include <string>

// The server's command line.
struct ServerOptions {
    // The UDP port rooms are served and discovered on, unless --port names another.
    static constexpr uint16_t kDefaultPort = 24642;

    uint16_t port = kDefaultPort;
    std::string roomsFile;     // "" → data/rooms.json of the installed game
    std::string gameData;      // "" → data/ of the installed game (scene.json, nicknames.txt)
    int maxPeers = 64;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string logFile;       // "" → JSON lines on standard error
    std::string metrics;       // "" → no web endpoints

    // Parses the command line. Returns -1 to go on, or the exit code to leave with (0 after
    // --help or --version, 2 after a wrong option, with the message written).
    static int Parse(int argc, char** argv, ServerOptions& out);
};
