/*
 * Binds each command-line option to a field of ServerOptions with CLI11, so an option left out
 * keeps the field's default.
 */
#include "server/ServerOptions.h"
#include <CLI/CLI.hpp>

int ServerOptions::Parse(int argc, char** argv, ServerOptions& o) {
    CLI::App app{"Gleam.io's online server: rooms of the game's matches, bots filling every place."};
    app.add_option("--port", o.port, "UDP port of the rooms and of discovery (0: a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--rooms", o.roomsFile, "Rooms file (default: data/rooms.json)");
    app.add_option("--game-data", o.gameData, "Folder of scene.json and nicknames.txt (default: the game's data/)");
    app.add_option("--max-peers", o.maxPeers, "Most connected peers")->check(CLI::Range(1, 4095));
    app.add_option("--seed", o.seed, "Seed of the rooms' random sources (default: drawn at start)");
    app.add_option("--log", o.logFile, "Write the log as JSON lines to FILE (default: standard error)");
    app.add_option("--metrics", o.metrics, "Serve /metrics and /healthz on ADDR (127.0.0.1:9100)");
    app.set_version_flag("--version", std::string("gleamio-server ") + GLEAMIO_VERSION, "Print the version and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() writes the help, version or error text and returns 0 for --help and --version.
        // Every other code becomes 2, and -1 stays free to mean "go on".
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Counted rather than read from the value, so that --seed 0 differs from no seed at all.
    o.seedGiven = app.count("--seed") > 0;
    return -1;
}
