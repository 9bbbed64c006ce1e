#pragma once
#include "game/GameEnums.h"
#include <cstdint>
#include <string>

// What the command line asked for.
struct RunOptions {
    bool headless = false;
    uint64_t seed = 1;       // headless runs repeat with this one unless --seed names another
    bool seedGiven = false;  // --seed: a window game plays that seed instead of a fresh one
    double seconds = -1.0;   // < 0: not given
    int64_t frames = -1;     // < 0: not given
    GameMode mode = GameMode::FFA;
    bool modeGiven = false;  // --mode: a headless run starts straight in a match of that mode
    bool autoplay = false;
    std::string report;      // file path, "-" for standard output, "" for none
    std::string screenshot;  // PNG path or ""
    std::string dataDir;     // where the preferences live; "" = the default place
    std::string gameData;    // folder of scene.json and catalogue.json; "" = found next to the program
    std::string network = "detect";  // detect | online | offline
    std::string caFile;      // PEM of the certificate authorities downloads trust; "" = the system's
    int width = 1280, height = 720;
    bool sizeGiven = false;  // --width or --height: the window opens at that size, not the remembered one
    std::string nickname;    // saved as the player's nickname before the game starts, when given
    bool hasNickname = false;
    std::string language;    // interface language to save before the game starts; "" = keep the saved one
    std::string script;      // scripted run (headless): a file, "-" for standard input, "" for none
    bool console = false;    // a window game that also takes script commands from standard input
    bool simulate = false;   // an arena of bots only, sized from bots and food
    std::string connect;     // "host:port": a headless run joins that server's room instead of playing offline
    std::string discover;    // "host:port" a headless menu asks for rooms; a window asks its local network
    int bots = 20;
    int food = 1000;
};

// Parses argv. Returns -1 to go on, else the exit code (0 for --help, 2 for bad usage).
int ParseCommandLine(int argc, char** argv, RunOptions& out);
