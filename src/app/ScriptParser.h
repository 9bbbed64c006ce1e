#pragma once
#include "game/GameEnums.h"
#include "platform/Input.h"
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// One command of a scripted run, as read from its line.
struct ScriptCommand {
    enum class Kind {
        Wait, Frames, Click, Tap, Drag, Key, Type,
        ExpectVisible, ExpectHidden, ExpectText, ExpectPref, ExpectState,
        Dump, Screenshot, Pref, Network, Clock, AdsFill, AdsLoad, AdsWatch, ReviewRequest, ReviewLaunch,
        Downloads, Window
    };
    enum class KeyAction { Press, Down, Up };
    // A saved preference's value: a whole number or a text.
    struct Value {
        bool isInt = false;
        int32_t number = 0;
        std::string text;
    };

    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;  // the line as written, for messages
    std::string name;    // widget name, key name, preference key or file ("-" = standard output)
    std::string text;    // typed text, expected text, the error of review request|launch ("" = none)
    Value value;         // pref and expect pref
    double seconds = 0.0;  // wait, drag, clock (hours), ads load
    double fraction = 0.0;  // ads fill
    int64_t frames = 0;
    float x1 = 0.f, y1 = 0.f, x2 = 0.f, y2 = 0.f;  // tap and drag, canvas units
    KeyAction keyAction = KeyAction::Press;
    std::optional<Input::Key> key;  // the game's key for the key name; empty for keys it ignores
    GameState state = GameState::Menu;
    bool online = false;     // network
    bool watchedFull = false;  // ads watch
    int windowEvent = 0;       // window: minimized, restored, focus-lost, focus-gained
};

// Reads scripted-run commands, one a line; "#" outside quotes starts a comment. Texts may be
// quoted ("a \"b\" \\ c"); numbers are checked when read, so a bad script stops before it runs.
class ScriptParser {
public:
    // Parses one line. Returns true with `out` empty for a blank or comment line; false with
    // the reason in `error` for a line that is not a command.
    static bool ParseLine(const std::string& line, int lineNumber, std::optional<ScriptCommand>& out,
                          std::string& error);
    // Parses a whole script. On the first bad line returns false with "script line N: reason".
    static bool ParseAll(std::istream& in, std::vector<ScriptCommand>& out, std::string& error);
};
