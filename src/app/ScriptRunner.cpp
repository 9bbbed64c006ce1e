#include "app/ScriptRunner.h"
#include "app/GameWorld.h"
#include "app/RunReport.h"
#include "match/GameManager.h"
#include "platform/AdNetwork.h"
#include "platform/ReviewService.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/NetworkReachability.h"
#include "platform/PlayerPrefs.h"
#include "platform/WallClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetFinder.h"
#include <cmath>

using nlohmann::json;

namespace {
const char* StateName(GameState s) { return s == GameState::Game ? "Game" : "Menu"; }

// A text as a script writes it: quoted, with \" and \\.
std::string Quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// Numbers stay bare and texts get quotes, so a message can tell the number 5 from the text "5".
std::string ValueText(const ScriptCommand::Value& v) { return v.isInt ? std::to_string(v.number) : Quote(v.text); }

std::string Paths(const std::vector<Widget*>& ws) {
    std::string s;
    for (const Widget* w : ws) s += (s.empty() ? "" : ", ") + WidgetFinder::PathOf(*w);
    return s;
}
}  // namespace

ScriptRunner::ScriptRunner(GameWorld& world, Hooks hooks, double frameSeconds)
    : world_(world), hooks_(std::move(hooks)), frameSeconds_(frameSeconds) {}

// Reading the flag clears it, so several presses between two calls are reported once.
bool ScriptRunner::TakePress() {
    const bool p = pressed_;
    pressed_ = false;
    return p;
}

// Script coordinates and widget rectangles are in canvas units, while the event system is given
// screen points; every pointer position here is converted by this.
Vector2 ScriptRunner::Screen(Vector2 canvasPoint) const { return world_.canvas->CanvasToScreen(canvasPoint); }

void ScriptRunner::RunFrames(int64_t n) {
    // With no frames to run active_ stays None, and BeforeFrame goes on to the next command at the
    // same boundary.
    if (n <= 0) return;
    active_ = Active{};
    active_.kind = Active::Kind::Frames;
    active_.framesLeft = n;
}

bool ScriptRunner::BeforeFrame() {
    // Each round first moves a drag or a download wait on, then takes a command only if nothing is
    // in progress. A command just started is looked at again at once, so a drag puts its finger
    // down before the very next frame.
    for (;;) {
        if (active_.kind == Active::Kind::Drag) StepDrag();
        if (active_.kind == Active::Kind::Downloads) {
            // The frame clock stands still while a download is on its way, so a run goes the same
            // however fast the host answers; an answer reaches the game here, at the frame boundary.
            // An answer may start the next download only in the frame after it arrives (a
            // sequence resumes then), so the wait ends at a boundary where nothing is under way and
            // nothing was asked for or answered since the one before.
            const uint64_t seen = HttpClient::Shared().Activity();
            // With counts of 7, 9 and 9 at three boundaries the wait ends at the third, provided
            // nothing is under way there, and the next command starts without a further frame.
            if (HttpClient::Shared().Idle() && seen == active_.downloadActivity) {
                active_ = Active{};
                continue;
            }
            // The count is taken before Drain, so whatever Drain adds to it shows as a change at
            // the next boundary.
            active_.downloadActivity = seen;
            HttpClient::Shared().Drain();
        }
        if (active_.kind != Active::Kind::None) return true;
        if (queue_.empty()) return true;
        ScriptCommand c = std::move(queue_.front());
        queue_.pop_front();
        if (!Execute(c)) {
            // Execute fails without having set active_, so idle() is true after this as well; the
            // return value and failure() tell a failed run from a finished one.
            queue_.clear();
            return false;
        }
    }
}

void ScriptRunner::AfterFrame(double seconds) {
    switch (active_.kind) {
        case Active::Kind::None: break;
        case Active::Kind::Frames:
            if (--active_.framesLeft <= 0) active_ = Active{};
            break;
        case Active::Kind::Seconds:
            // Done once less than half a frame is left, so a wait of k frames' length takes k frames.
            active_.secondsLeft -= seconds;
            // With frames of 0.03 a wait of 0.1 leaves 0.07, 0.04 and 0.01; the last is under
            // 0.015, so the wait ends after three frames, not four.
            if (active_.secondsLeft < seconds * 0.5) active_ = Active{};
            break;
        // Reaching the frame limit ends the wait without failing the script, even with a download
        // still under way.
        case Active::Kind::Downloads:
            // What an answer starts (the next icon, say) asks in the next frames.
            if (--active_.framesLeft <= 0) active_ = Active{};
            break;
        case Active::Kind::Drag:
            if (active_.released) active_ = Active{};
            else if (active_.down) {
                ++active_.done;
                active_.elapsed += seconds;
            }
            break;
    }
}

// Places the finger for the coming frame. The first call presses and also moves, later calls move,
// and the last one lifts instead of moving; that lift gets a frame of its own before AfterFrame
// ends the drag.
void ScriptRunner::StepDrag() {
    Active& d = active_;
    EventSystem& es = *world_.events;
    if (d.released) return;
    if (!d.down) {
        es.PointerDown(kFinger, Screen(d.from));
        d.down = true;
        pressed_ = true;
    }
    // The finger moves along the line over the drag's frames, then lifts where it ends.
    double part;
    // A drag of 3 steps moves to 1/3, 2/3 and 3/3, then lifts in a fourth frame. The 1e-9 only
    // carries the value past the test below, because exactly 1.0 must still move the finger to the
    // end point.
    if (frameSeconds_ > 0.0) part = d.done >= d.steps ? 1.0 + 1e-9 : static_cast<double>(d.done + 1) / d.steps;
    else part = d.length > 0.0 && d.done > 0 ? d.elapsed / d.length : (d.done > 0 ? 1.0 + 1e-9 : 0.0);
    // With varying frames the elapsed time decides: a drag of 0.5 s in frames of 0.2 s stands at
    // 0, 0.4 and 0.8 of the way, and at 1.2 it lifts at the end point. A length of 0 presses in
    // one frame and lifts in the next.
    if (part > 1.0) {
        es.PointerUp(kFinger, Screen(d.to));
        d.released = true;
        return;
    }
    const float t = static_cast<float>(part);
    es.PointerMove(kFinger, Screen(d.from + (d.to - d.from) * t));
}

bool ScriptRunner::Fail(const ScriptCommand& c, const std::string& why) {
    failure_ = "script line " + std::to_string(c.line) + ": " + why;
    return false;
}

bool ScriptRunner::Expect(const ScriptCommand& c, const std::string& expected, const std::string& found) {
    return Fail(c, "expected " + expected + ", found " + found);
}

bool ScriptRunner::Execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    EventSystem& es = *world_.events;
    Canvas& canvas = *world_.canvas;
    switch (c.kind) {
        case K::Wait:
            if (frameSeconds_ > 0.0) {
                RunFrames(std::llround(c.seconds / frameSeconds_));
            } else if (c.seconds > 0.0) {
                active_ = Active{};
                active_.kind = Active::Kind::Seconds;
                active_.secondsLeft = c.seconds;
            }
            return true;
        case K::Frames: RunFrames(c.frames); return true;
        case K::Click: {
            std::string why;
            Widget* w = WidgetFinder::Clickable(es, canvas, c.name, why);
            if (!w) return Fail(c, "click: " + why);
            const Widget::Rect r = w->canvasRect();
            const Vector2 centre = Screen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
            es.PointerDown(kFinger, centre);
            es.PointerUp(kFinger, centre);
            pressed_ = true;
            RunFrames(1);
            return true;
        }
        case K::Tap: {
            // The shortest tap a touchpad makes: the press and the release arrive in one frame.
            const Vector2 p = Screen({c.x1, c.y1});
            es.PointerDown(kFinger, p);
            es.PointerUp(kFinger, p);
            pressed_ = true;
            RunFrames(1);
            return true;
        }
        case K::Drag:
            active_ = Active{};
            active_.kind = Active::Kind::Drag;
            active_.from = {c.x1, c.y1};
            active_.to = {c.x2, c.y2};
            active_.length = c.seconds;
            active_.steps = frameSeconds_ > 0.0 ? std::max<int64_t>(1, std::llround(c.seconds / frameSeconds_)) : 0;
            return true;
        case K::Key:
            // A key the game has no use for goes nowhere, as in the window.
            if (c.keyAction != ScriptCommand::KeyAction::Up && c.key) Input::SetKey(*c.key, true);
            if (c.keyAction != ScriptCommand::KeyAction::Down && c.key) Input::SetKey(*c.key, false);
            if (c.keyAction == ScriptCommand::KeyAction::Press) RunFrames(1);
            return true;
        case K::Type:
            if (!es.TypeText(c.text)) return Fail(c, "no text field has focus");
            return true;
        case K::ExpectVisible:
        case K::ExpectHidden: {
            const bool wantVisible = c.kind == K::ExpectVisible;
            const std::string expected = c.name + (wantVisible ? " visible" : " hidden");
            WidgetFinder::Matches m = WidgetFinder::Find(canvas, c.name);
            if (m.empty()) return Expect(c, expected, "no widget named " + c.name);
            if (wantVisible) {
                if (m.visible.size() == 1) return true;
                if (m.visible.empty()) return Expect(c, expected, "it hidden (" + Paths(m.hidden) + ")");
                return Expect(c, expected, std::to_string(m.visible.size()) + " visible widgets: " + Paths(m.visible));
            }
            if (m.visible.empty()) return true;
            return Expect(c, expected, "it visible (" + Paths(m.visible) + ")");
        }
        case K::ExpectText: {
            const std::string expected = c.name + " text " + Quote(c.text);
            WidgetFinder::Matches m = WidgetFinder::Find(canvas, c.name);
            if (m.empty()) return Expect(c, expected, "no widget named " + c.name);
            if (m.visible.empty()) return Expect(c, expected, "it hidden (" + Paths(m.hidden) + ")");
            if (m.visible.size() > 1)
                return Expect(c, expected, std::to_string(m.visible.size()) + " visible widgets: " + Paths(m.visible));
            const std::string* text = WidgetFinder::TextOf(*m.visible.front());
            if (!text) return Expect(c, expected, "no text on " + WidgetFinder::PathOf(*m.visible.front()));
            if (*text == c.text) return true;
            return Expect(c, expected, Quote(*text));
        }
        case K::ExpectPref: {
            const std::string expected = "pref " + c.name + " " + ValueText(c.value);
            // Only a saved value of the same kind matches: a missing key is not the default.
            for (const PlayerPrefs::Entry& e : PlayerPrefs::All()) {
                if (e.key != c.name) continue;
                if (e.isInt && c.value.isInt && e.intValue == c.value.number) return true;
                if (!e.isInt && !c.value.isInt && e.text == c.value.text) return true;
                return Expect(c, expected, e.isInt ? std::to_string(e.intValue) : Quote(e.text));
            }
            return Expect(c, expected, "nothing saved under " + c.name);
        }
        case K::ExpectState: {
            const GameState s = world_.gameManager->currentGameState;
            if (s == c.state) return true;
            return Expect(c, std::string("state ") + StateName(c.state), StateName(s));
        }
        case K::Dump: {
            if (hooks_.draw) hooks_.draw();
            const json d = Dump();
            if (c.name == "-") {
                // One line a dump, so a program reading the output takes one answer a line.
                if (hooks_.out) *hooks_.out << d.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
                return true;
            }
            // Saved texts are the player's: broken bytes must not stop the dump. Written whole, as
            // the report is, so a reader never finds half a dump.
            std::string problem;
            if (!Files::WriteWhole(c.name, d.dump(2, ' ', false, json::error_handler_t::replace) + "\n", problem))
                return Fail(c, "dump: cannot write " + c.name + ": " + problem);
            return true;
        }
        case K::Screenshot:
            if (!hooks_.screenshot || !hooks_.screenshot(c.name)) return Fail(c, "screenshot: cannot save " + c.name);
            return true;
        case K::Pref:
            if (!PlayerPrefs::IsOpen()) return Fail(c, "pref: no preference store is open");
            if (c.value.isInt) PlayerPrefs::SetInt(c.name, c.value.number);
            else PlayerPrefs::SetString(c.name, c.value.text);
            // The display mode takes effect at once, as the settings' switch makes it.
            if (c.name == "DarkMode" && world_.gameManager) world_.gameManager->CheckDarkMode();
            return true;
        case K::Window:
            if (!hooks_.window) return Fail(c, "window: a headless run has no window");
            hooks_.window(c.windowEvent);
            return true;
        case K::Network:
            NetworkReachability::SetMode(c.online ? NetworkReachability::Mode::Online : NetworkReachability::Mode::Offline);
            return true;
        case K::Clock:
            WallClock::AddOffset(std::chrono::seconds(std::llround(c.seconds * 3600.0)));
            return true;
        // The ad network's answers from now on, as the outside world would give them.
        case K::AdsFill: world_.adNetwork->SetFillRate(static_cast<float>(c.fraction)); return true;
        case K::AdsLoad: world_.adNetwork->SetLoadDelay(static_cast<float>(c.seconds)); return true;
        case K::AdsWatch:
            world_.adNetwork->WatchNext(c.watchedFull ? AdNetwork::Viewer::WatchFull : AdNetwork::Viewer::CloseEarly);
            return true;
        // The store's review answers from now on.
        case K::ReviewRequest: world_.review->settings().requestError = c.text; return true;
        case K::ReviewLaunch: world_.review->settings().launchError = c.text; return true;
        case K::Downloads:
            active_ = Active{};
            active_.kind = Active::Kind::Downloads;
            active_.framesLeft = kDownloadFrames;
            return true;
    }
    return true;
}

json ScriptRunner::Dump() const {
    const GameManager& gm = *world_.gameManager;
    const json report = RunReport::Build(world_, 0, world_.scene->time.frameCount(), 0.0);
    json d;
    d["state"] = StateName(gm.currentGameState);
    d["mode"] = report["mode"];
    d["time"] = world_.scene->time.time();
    d["clock"] = WallClock::ToText(WallClock::Now());
    d["network"] = NetworkReachability::IsReachable() ? "online" : "offline";
    d["local"] = report.contains("local") ? report["local"] : json(nullptr);
    d["cells"] = report["cells"];
    d["sounds"] = report["sounds"];
    json widgets = json::array();
    const float scale = world_.canvas->scale();
    WidgetFinder::ForEachVisible(*world_.canvas, [&widgets, scale](Widget& w, const std::string& path) {
        const Widget::Rect r = w.canvasRect();
        const std::string* text = WidgetFinder::TextOf(w);
        json entry = {{"path", path},
                      {"name", w.name},
                      {"text", text ? json(*text) : json(nullptr)},
                      {"rect", {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}},
                      {"interactable", WidgetFinder::Interactable(w)}};
        // Whether presses stop at it: a backdrop that covers the screen under a panel does.
        entry["raycast"] = w.raycastTarget;
        // A label's size on screen as last drawn (0 before any picture): what a player reads.
        if (const auto* t = dynamic_cast<const ::Text*>(&w)) {
            entry["fontPx"] = t->drawnPx;
            // The size it is drawn at when it fits its box, so a check sees how far it shrank.
            entry["fullPx"] = std::lround(static_cast<float>(t->fontSize) * scale * std::fabs(w.lossyScale().y));
        }
        widgets.push_back(std::move(entry));
    });
    d["widgets"] = std::move(widgets);
    d["screen"] = {{"w", world_.canvas->screenWidth()}, {"h", world_.canvas->screenHeight()}, {"scale", world_.canvas->scale()}};
    json prefs = json::object();
    for (const PlayerPrefs::Entry& e : PlayerPrefs::All()) prefs[e.key] = e.isInt ? json(e.intValue) : json(e.text);
    d["prefs"] = std::move(prefs);
    return d;
}
