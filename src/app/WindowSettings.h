#pragma once
#include "platform/Renderer.h"
#include <string>

// The window's own settings, kept apart from the game's preference store (whose keys are the
// game's): size, position and full-screen state in a small JSON file, window.json in
// $XDG_CONFIG_HOME/gleamio (or ~/.config/gleamio). A missing or damaged file, or a value out of
// range, reads as the default for it; a save replaces the file whole, so a crash mid-write
// leaves the old one.
class WindowSettings {
public:
    // "" when neither XDG_CONFIG_HOME (an absolute path) nor HOME is set.
    static std::string DefaultPath();
    static Renderer::Placement Load(const std::string& path, const Renderer::Placement& defaults);
    static bool Save(const std::string& path, const Renderer::Placement& placement);

    static constexpr int kMinSize = 320;  // the window's own minimum size
    static constexpr int kMaxSize = 16384;
    static constexpr int kMaxOffset = 100000;  // positions beyond this are nobody's desktop
};
