#pragma once
#include "app/RunOptions.h"

// Runs the game as the options say: a window, or headless with a manual clock. Returns the exit code.
class GameApp {
public:
    static int Run(const RunOptions& options);
    // Where data/ and assets/ live: next to the program, or the source tree it was built from.
    static std::string FindGameRoot();
};
