#pragma once

// Settings of the running program that the window loop honours.
class Application {
public:
    // Frames per second the loop waits for when the display does not pace it; 0 = as fast as possible.
    static int targetFrameRate;
    // Keep the screen from going dark while the game runs.
    static bool neverSleep;
};
