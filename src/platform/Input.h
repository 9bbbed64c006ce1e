#pragma once
#include "platform/Vector2.h"
#include <array>
#include <optional>
#include <string>

// Keyboard and gamepad state for the desktop controls, fed by the window's event pump (and by
// scripted runs, through the same key mapping).
class Input {
public:
    // Escape is the back key (Esc, the gamepad's Back). The gamepad's A, B and Start are keys of
    // their own: they boost, bomb and pause in play, and confirm or go back on a panel.
    enum class Key { Left, Right, Up, Down, Boost, Bomb, Escape, Confirm, FullScreen, PadA, PadB, PadStart, Count };
    static bool GetKey(Key k) { return !gameBlocked_ && down_[static_cast<int>(k)]; }
    // True on the frame the key went down.
    static bool GetKeyDown(Key k) { return !gameBlocked_ && pressed_[static_cast<int>(k)]; }
    // While a full-screen ad covers the game, the game reads no keys and no stick (as if none were
    // held); the ad reads its own keys through AdKeyDown.
    static void SetGameBlocked(bool blocked) { gameBlocked_ = blocked; }
    static bool gameBlocked() { return gameBlocked_; }
    static bool AdKeyDown(Key k) { return pressed_[static_cast<int>(k)]; }
    static void SetKey(Key k, bool isDown);
    // Left stick of the gamepad, each axis in [-1, 1], y up.
    static Vector2 gamepadStick;
    // Steering from keys and stick together: x right, y up; zero when nothing is held.
    static Vector2 SteeringAxis();
    // Clears the per-frame presses; called once at the end of each frame.
    static void EndFrame() { pressed_.fill(false); }
    static void Reset() { down_.fill(false); pressed_.fill(false); gamepadStick = {}; }

    // The game's key for an SDL key event (scancode and key symbol); false for keys the game ignores.
    static bool FromSdl(int scancode, int keycode, Key& out);
    // The game's key for an SDL key name ("Space", "B", "Left", "F11"), read as on a US layout.
    // False when SDL knows no key of that name; `out` stays empty for a key the game ignores.
    static bool FromSdlName(const std::string& name, std::optional<Key>& out);

private:
    static std::array<bool, static_cast<int>(Key::Count)> down_;
    static std::array<bool, static_cast<int>(Key::Count)> pressed_;
    static bool gameBlocked_;
};
