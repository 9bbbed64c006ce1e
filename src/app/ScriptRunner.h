#pragma once
#include "app/ScriptParser.h"
#include "platform/Vector2.h"
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

class GameWorld;

// Carries out the commands of a scripted run against the game, at frame boundaries, as a player
// would: fingers through the event system, keys through the desktop key mapping, checks of what
// is on screen and saved. The caller runs the frames; the runner says when it needs one.
class ScriptRunner {
public:
    struct Hooks {
        // Draws the current frame as --screenshot does and saves it as PNG; false when it cannot.
        std::function<bool(const std::string& png)> screenshot;
        std::ostream* out = nullptr;  // where "dump -" writes
        // Hands the window an event of the window system (0 minimised, 1 restored, 2 focus lost,
        // 3 focus back); empty without a window.
        std::function<void(int event)> window;
        // Draws the current frame without saving it, so a dump lists the sizes its labels are
        // drawn at; empty where every frame is drawn anyway (a window).
        std::function<void()> draw;
    };
    // frameSeconds: the length of every frame on a manual clock; 0 when frames vary (a window).
    ScriptRunner(GameWorld& world, Hooks hooks, double frameSeconds);

    void Add(ScriptCommand command) { queue_.push_back(std::move(command)); }
    // At a frame boundary: carries out queued commands in order until one needs frames to pass
    // (a wait, the frame after a click, each step of a drag) or none is left. False when the run
    // must end: a check failed or a command could not be carried out; failure() says why.
    bool BeforeFrame();
    // Counts a frame of the given length against the command in progress.
    void AfterFrame(double seconds);
    // Nothing queued and nothing in progress.
    bool idle() const { return queue_.empty() && active_.kind == Active::Kind::None; }
    // True once after a finger of the script went down (the window treats a press the same way).
    bool TakePress();
    const std::string& failure() const { return failure_; }

    // The state, the cells, every visible widget and every saved preference.
    nlohmann::json Dump() const;
    // The pointer id of the script's finger: a second finger, so it never lifts the one an
    // autoplaying brain steers with.
    static constexpr int kFinger = 2;

private:
    struct Active {
        enum class Kind { None, Frames, Seconds, Drag, Downloads } kind = Kind::None;
        int64_t framesLeft = 0;
        uint64_t downloadActivity = UINT64_MAX;  // downloads: what the last boundary saw (none yet)
        double secondsLeft = 0.0;
        // A drag: from, to, its length, frames held so far (manual clock) or time held (window).
        Vector2 from{}, to{};
        double length = 0.0, elapsed = 0.0;
        int64_t steps = 0, done = 0;
        bool down = false, released = false;
    };
    bool Execute(const ScriptCommand& c);
    bool Fail(const ScriptCommand& c, const std::string& why);
    bool Expect(const ScriptCommand& c, const std::string& expected, const std::string& found);
    void StepDrag();
    Vector2 Screen(Vector2 canvasPoint) const;
    void RunFrames(int64_t n);
    // Frames at most that "downloads" runs while it waits; each waits in real time for the answers.
    static constexpr int64_t kDownloadFrames = 600;

    GameWorld& world_;
    Hooks hooks_;
    double frameSeconds_;
    std::deque<ScriptCommand> queue_;
    Active active_;
    std::string failure_;
    bool pressed_ = false;
};
