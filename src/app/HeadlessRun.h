#pragma once
#include "app/RunOptions.h"
#include "app/ScriptParser.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameWorld;
class Renderer;

// The game without a window, on the manual clock of 1/60 s frames: a set number of frames, or a
// scripted run (from a file, or line by line from standard input).
class HeadlessRun {
public:
    explicit HeadlessRun(const RunOptions& options);
    ~HeadlessRun();
    // Reads the script before anything else happens. Returns -1 to go on, else the exit code
    // (2 for a script that cannot be read or has a bad line; the reason is on standard error).
    int Prepare();
    // Runs the frames. `applyKeys` does the desktop keys' work of a frame, as in a window.
    // Returns the exit code: 0, 1 when a check or command of the script failed or the closing
    // screenshot could not be written, 2 when lines from standard input were not commands.
    int Run(GameWorld& world, const std::function<void()>& applyKeys);
    int64_t frames() const { return frames_; }

    // Draws the world and the interface into a picture of width x height, as --screenshot does,
    // and saves it as PNG. `renderer` is made on first use and kept for later pictures. False,
    // with the reason in `problem` when given, when the picture could not be written whole.
    static bool Screenshot(GameWorld& world, std::unique_ptr<Renderer>& renderer, int width, int height,
                           const std::string& png, std::string* problem = nullptr);
    // Draws the same picture without saving it; false when no renderer can be made.
    static bool Draw(GameWorld& world, std::unique_ptr<Renderer>& renderer, int width, int height);

private:
    const RunOptions& o_;
    std::vector<ScriptCommand> script_;
    std::unique_ptr<Renderer> renderer_;
    int64_t frames_ = 0;
};
