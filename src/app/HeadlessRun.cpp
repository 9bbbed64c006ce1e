#include "app/HeadlessRun.h"
#include "app/GameWorld.h"
#include "app/ScriptConsole.h"
#include "app/ScriptRunner.h"
#include "platform/Camera.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

HeadlessRun::HeadlessRun(const RunOptions& options) : o_(options) {}
HeadlessRun::~HeadlessRun() = default;

int HeadlessRun::Prepare() {
    if (o_.script.empty() || o_.script == "-") return -1;
    // A script file is read like the data files: a regular file of a sane size, so that a FIFO
    // or a device named by mistake cannot hang the start or fill the memory.
    std::string text, problem;
    if (!Files::ReadRegular(o_.script, Files::kDataFileBytes, text, problem)) {
        std::cerr << "gleamio: the script " << o_.script << " " << problem << std::endl;
        return 2;
    }
    std::istringstream in(text);
    std::string error;
    if (!ScriptParser::ParseAll(in, script_, error)) {
        std::cerr << error << std::endl;
        return 2;
    }
    return -1;
}

bool HeadlessRun::Draw(GameWorld& w, std::unique_ptr<Renderer>& renderer, int width, int height) {
    if (!renderer) renderer = Renderer::CreateOffscreen(width, height);
    if (!renderer) return false;
    bool dark = PlayerPrefs::GetInt("DarkMode") == 1;
    renderer->SetWorldGrid(w.config.gridSpacing, dark ? w.config.gridColorDark : w.config.gridColorLight);
    renderer->Draw(*w.scene, w.camera, w.canvas.get());
    w.recorder->SetLastDraw(renderer->lastFrameCounts());
    return true;
}

bool HeadlessRun::Screenshot(GameWorld& w, std::unique_ptr<Renderer>& renderer, int width, int height,
                             const std::string& png, std::string* problem) {
    if (!Draw(w, renderer, width, height)) {
        if (problem) *problem = "no renderer can be made";
        return false;
    }
    std::string why;
    if (renderer->SaveScreenshot(png, &why)) return true;
    if (problem) *problem = why;
    return false;
}

int HeadlessRun::Run(GameWorld& w, const std::function<void()>& applyKeys) {
    const double dt = 1.0 / 60.0;
    // A headless run plays as in a window of the asked size: the interface maps fingers and the
    // camera frames the arena for that shape.
    w.camera->aspect = static_cast<float>(o_.width) / static_cast<float>(o_.height);
    w.canvas->SetScreenSize(o_.width, o_.height);
    // Nothing draws a run that takes no picture and plays no script.
    const bool drawn = !o_.script.empty() || !o_.screenshot.empty();
    w.scene->render.looksShown = drawn;
    // Nobody touches or sees the panels of an undrawn arena of bots, so they need no fitting.
    const bool fitPanels = drawn || !o_.simulate;
    auto frame = [&] {
        applyKeys();
        // Panels built or filled since the last frame fit the window as a drawn frame fits them.
        if (fitPanels) w.canvas->FitPanels();
        w.Frame(dt);
        Input::EndFrame();
        ++frames_;
        // Preference writes that could not be committed are tried again once a simulated second.
        if (frames_ % 60 == 0) PlayerPrefs::Flush();
    };
    int code = 0;
    if (o_.script.empty()) {
        const int64_t total =
            o_.frames >= 0 ? o_.frames : static_cast<int64_t>((o_.seconds >= 0 ? o_.seconds : 10.0) * 60.0 + 0.5);
        while (frames_ < total) frame();
    } else {
        ScriptRunner::Hooks hooks;
        hooks.out = &std::cout;
        hooks.screenshot = [&](const std::string& png) { return Screenshot(w, renderer_, o_.width, o_.height, png); };
        hooks.draw = [&] { Draw(w, renderer_, o_.width, o_.height); };
        ScriptRunner runner(w, hooks, dt);
        for (ScriptCommand& c : script_) runner.Add(std::move(c));
        script_.clear();
        std::unique_ptr<ScriptConsole> console;
        if (o_.script == "-") console = std::make_unique<ScriptConsole>();
        for (;;) {
            if (!runner.BeforeFrame()) {
                std::cerr << runner.failure() << std::endl;
                code = 1;
                break;
            }
            if (runner.idle()) {
                // Standard input: wait for the next command; a file: the script is done.
                if (console && console->Take(runner, true)) continue;
                break;
            }
            frame();
            runner.AfterFrame(dt);
        }
        if (code == 0 && console && console->badLines() > 0) code = 2;
    }
    if (!o_.screenshot.empty()) {
        std::string why;
        if (!Screenshot(w, renderer_, o_.width, o_.height, o_.screenshot, &why)) {
            std::cerr << "gleamio: cannot write the screenshot " << o_.screenshot << ": " << why << std::endl;
            if (code == 0) code = 1;
        }
    }
    return code;
}
