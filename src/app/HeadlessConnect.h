#pragma once
#include <string>

class GameWorld;

// `--headless --connect HOST:PORT`: joins the server's room with the saved player's hello and
// tells how it went, in the interface's language. A refusal or a server that never answers is an
// error (exit code 1), never taken for a join.
class HeadlessConnect {
public:
    static int Run(GameWorld& world, const std::string& address);
};
