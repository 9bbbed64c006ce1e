#include "app/GameApp.h"
#include "app/Autopilot.h"
#include "world/DataError.h"
#include "app/DesktopControls.h"
#include "app/GameWorld.h"
#include "app/HeadlessConnect.h"
#include "app/HeadlessRun.h"
#include "app/RunReport.h"
#include "app/ScriptConsole.h"
#include "app/ScriptRunner.h"
#include "app/WindowPause.h"
#include "app/WindowSettings.h"
#include "cells/PlayerController.h"
#include "platform/GameObject.h"
#include "platform/GameRoot.h"
#include "hud/InGameUIManager.h"
#include "hud/VirtualJoystick.h"
#include "match/GameManager.h"
#include "platform/AdNetwork.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/NetworkReachability.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/ReviewService.h"
#include "platform/AddressOpener.h"
#include "platform/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include <SDL2/SDL.h>
#include <chrono>
#include <optional>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string GameApp::FindGameRoot() {
    // Found nowhere: the installed place is named in the error that follows.
    std::string root = GameRoot::Find();
    return root.empty() ? GameRoot::InstalledPath() : root;
}

static std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/gleamio";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/gleamio";
    return ".gleamio";
}

namespace {
// A preference folder of its own for a headless run that named none, so that runs repeat exactly.
// It holds a lock file, locked while the run uses it: a run that was killed leaves its folder
// behind unlocked, and a later start removes such folders once they are a day old.
struct TempDir {
    static constexpr const char* kPrefix = "gleamio-run-";
    static constexpr const char* kLockName = "run.lock";
    std::string path;
    int lockFd = -1;

    TempDir() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) return;
        RemoveStale(base);
        std::string tmpl = (base / (std::string(kPrefix) + "XXXXXX")).string();
        if (char* p = mkdtemp(tmpl.data())) path = p;
        if (path.empty()) return;
        // Locked before it takes its name, so whoever sees run.lock sees it held.
        const fs::path taking = fs::path(path) / (std::string(kLockName) + ".new");
        lockFd = ::open(taking.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd >= 0 && (::flock(lockFd, LOCK_EX | LOCK_NB) != 0 ||
                            ::rename(taking.c_str(), (fs::path(path) / kLockName).c_str()) != 0)) {
            ::close(lockFd);
            lockFd = -1;
        }
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
        if (lockFd >= 0) ::close(lockFd);
    }

    // Our own folders of runs that ended without removing them: older than a day and not locked.
    static void RemoveStale(const fs::path& base) {
        std::error_code ec;
        const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
        fs::directory_iterator it(base, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const fs::path dir = it->path();
            if (dir.filename().string().rfind(kPrefix, 0) != 0) continue;
            struct stat st {};
            // Never through a link, and only folders of this user.
            if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
            std::error_code tec;
            const auto when = fs::last_write_time(dir, tec);
            if (tec || when > dayAgo) continue;
            const int fd = ::open((dir / kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);  // a run still uses it
                continue;
            }
            std::error_code rec;
            fs::remove_all(dir, rec);
            if (fd >= 0) ::close(fd);
        }
    }
};

// The run's JSON summary, to a file (replaced whole, or left as it was) or to standard output.
bool WriteReport(const std::string& where, const nlohmann::json& report) {
    if (where.empty()) return true;
    std::string problem;
    if (where == "-") {
        std::cout << report.dump(2) << '\n';
        std::cout.flush();
        if (std::cout) return true;
        problem = "standard output cannot be written";
        std::cout.clear();
        std::cerr << "gleamio: cannot write the report: " << problem << std::endl;
        return false;
    }
    if (Files::WriteWhole(where, report.dump(2) + "\n", problem)) return true;
    std::cerr << "gleamio: cannot write the report " << where << ": " << problem << std::endl;
    return false;
}
// The network as the options say: the certificates to trust and whether the network is there.
void SetUpNetwork(const RunOptions& o) {
    if (!o.caFile.empty()) HttpClient::SetCaFile(o.caFile);
    NetworkReachability::SetMode(o.network == "online"    ? NetworkReachability::Mode::Online
                                 : o.network == "offline" ? NetworkReachability::Mode::Offline
                                                          : NetworkReachability::Mode::Detect);
}

// The preference folder: the one given, a fresh one of the run's own (headless), or the player's.
// Returns an exit code when the game must not go on, else -1.
int OpenPreferences(const RunOptions& o, std::unique_ptr<TempDir>& temp) {
    std::string dataDir = o.dataDir;
    if (dataDir.empty()) {
        if (o.headless) {
            temp = std::make_unique<TempDir>();
            dataDir = temp->path;
        } else {
            dataDir = DefaultDataDir();
        }
    }
    if (!PlayerPrefs::Open(dataDir)) {
        // Two games on one folder would overwrite each other's progress.
        if (PlayerPrefs::FolderInUse()) {
            std::cerr << "gleamio: another Gleam.io is using " << dataDir << "; close it or pick another --data-dir"
                      << std::endl;
            return 2;
        }
        Log::Warning("preferences at " + dataDir + " cannot be used; progress will not be kept");
    }
    return -1;
}

// What the command line sets as the player would in the menu.
void ApplyPlayerOptions(const RunOptions& o) {
    // As the menu's nickname field does: the saved nickname labels the local cell.
    if (o.hasNickname) PlayerPrefs::SetString("PlayerNickname", o.nickname);
    // As the settings panel's language arrows do: the chosen language is used and kept for the next start.
    if (!o.language.empty()) {
        Localization::SetLanguage(o.language);
        PlayerPrefs::SetString(Localization::kPrefKey, o.language);
    }
}

// Headless runs reproduce from their seed; a window game meets other bots, names and skins at
// every start. The seed is logged (and reported) so a window game can be played again.
uint64_t ChooseSeed(const RunOptions& o) {
    const uint64_t seed = o.headless || o.seedGiven ? o.seed : Random::EntropySeed();
    Log::Info("seed " + std::to_string(seed));
    return seed;
}

// The world from the data files; nullptr (with the problem told) when one of them is wrong.
std::unique_ptr<GameWorld> BuildWorld(const RunOptions& o, const std::string& gameData, uint64_t seed) {
    try {
        std::function<void(SceneConfig&)> adjust = [&o](SceneConfig& c) {
            if (o.simulate) c.SizeFor(o.bots, o.food);
            // Who the online panel may ask: a window its local network; a headless run only the
            // server it was told of, waiting a little each frame for loopback answers, since its
            // frames take no real time.
            c.online.broadcast = !o.headless;
            c.online.probeAddress = o.discover;
            c.online.pollWaitMs = o.headless ? 2 : 0;
        };
        return std::make_unique<GameWorld>(gameData, seed, adjust);
    } catch (const DataError& e) {
        std::cerr << "gleamio: " << e.what() << std::endl;
        return nullptr;
    }
}

// The app's start-up order, then where the run begins: a game opens to the menu, with --mode's
// mode chosen; a headless run given a mode (and a simulation) starts in a match, unless it joins
// a server's room, where the mode is the room's it asks for.
void StartWorld(GameWorld& w, const RunOptions& o) {
    w.gameManager->isNetworkReachable = [] { return NetworkReachability::IsReachable(); };
    w.Start();
    w.gameManager->newGameModeMenu = o.mode;
    if (o.simulate || (o.headless && o.modeGiven && o.connect.empty())) w.gameManager->StartGame();
    if (o.simulate) w.gameManager->playerInGame->gameObject->SetActive(false);  // bots only
    else if (o.autoplay)
        w.scene->CreateObject("Autopilot")->AddComponent<Autopilot>(w.gameManager->playerInGame, w.inGameUI);
}

// The window, where the player left it unless the command line gives its size; nullptr (with the
// problem told and its exit code) when none can be opened.
std::unique_ptr<Renderer> OpenWindow(const RunOptions& o, const std::string& windowFile, int& exitCode) {
    Renderer::Placement place;
    place.w = o.width;
    place.h = o.height;
    if (!o.sizeGiven) place = WindowSettings::Load(windowFile, place);
    bool noDisplay = false;
    std::unique_ptr<Renderer> renderer = Renderer::CreateWindowed("Gleam.io", place, &noDisplay);
    // A window game opens outside pages in the browser; headless runs only log them.
    AddressOpener::SetLaunching(renderer != nullptr);
    if (!renderer) {
        if (noDisplay) std::cerr << "gleamio: no display: set DISPLAY or run with --headless" << std::endl;
        else std::cerr << "gleamio: no window can be opened here; try --headless" << std::endl;
        exitCode = noDisplay ? 2 : 1;
    }
    return renderer;
}

// The game in a window, frame by frame until it is closed (or --seconds have passed). Returns the
// exit code; `renderer` stays empty when no window could be opened.
int PlayInWindow(GameWorld& w, const RunOptions& o, const std::string& root, DesktopControls& controls,
                 std::unique_ptr<Renderer>& renderer, int64_t& frames) {
    int exitCode = 0;
    // In a window a person closes the ads (an autoplaying demo lets them play to their end).
    if (!o.autoplay) w.adNetwork->defaultViewer = AdNetwork::Viewer::Person;
    // The store's review dialog waits for the person too.
    if (!o.autoplay) w.review->settings().autoCloseAfter = -1.f;
    const std::string windowFile = WindowSettings::DefaultPath();
    renderer = OpenWindow(o, windowFile, exitCode);
    if (!renderer) return exitCode;
    // Sent to the background as a phone app is, the match pauses (see WindowPause); a console
    // run takes its commands in another window, so only minimising pauses it.
    WindowPause pause(!o.console);
    renderer->onWindowEvent = [&pause](Renderer::WindowEvent e) { pause.OnWindowEvent(e); };
    renderer->SetIcon(GameRoot::IconPath(root));
    // A window game is heard; headless runs open no audio device.
    w.audio->Open(GameRoot::SoundsPath(root), true);
    if (Application::neverSleep) SDL_DisableScreenSaver();
    auto last = std::chrono::steady_clock::now();
    auto lastPrefsFlush = last;
    bool dark = PlayerPrefs::GetInt("DarkMode") == 1;
    renderer->SetWorldGrid(w.config.gridSpacing, dark ? w.config.gridColorDark : w.config.gridColorLight);
    // --console: script commands typed on standard input, carried out at frame boundaries.
    std::unique_ptr<Renderer> shots;
    std::unique_ptr<ScriptRunner> script;
    std::unique_ptr<ScriptConsole> console;
    if (o.console) {
        ScriptRunner::Hooks hooks{[&](const std::string& png) {
            return HeadlessRun::Screenshot(w, shots, renderer->width(), renderer->height(), png); }, &std::cout,
            [&pause](int e) {
                static constexpr Renderer::WindowEvent events[] = {Renderer::WindowEvent::Minimized,
                    Renderer::WindowEvent::Restored, Renderer::WindowEvent::FocusLost, Renderer::WindowEvent::FocusGained};
                pause.OnWindowEvent(events[e]);
            },
            {}};  // a window draws every frame itself
        script = std::make_unique<ScriptRunner>(w, hooks, 0.0);
        console = std::make_unique<ScriptConsole>();
    }
    for (;;) {
        if (!renderer->PumpEvents(w.events.get())) break;
        if (console) {
            console->Take(*script, false);
            if (!script->BeforeFrame()) {
                std::cerr << script->failure() << std::endl;
                exitCode = 1;
                break;
            }
        }
        controls.Apply();
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        w.camera->aspect = static_cast<float>(renderer->width()) / static_cast<float>(std::max(1, renderer->height()));
        // Paused, the frames have no length either, so the clocks of real time (an ad's
        // countdown) stand still as well, as in a suspended phone app.
        pause.Apply(w.scene->time);
        // Nobody is there to hear it either.
        w.audio->SetPaused(pause.paused());
        w.Frame(pause.paused() ? 0.0 : dt);
        if (script) script->AfterFrame(dt);
        ++frames;
        const bool lastFrame = o.seconds >= 0 && w.scene->time.realtimeSinceStartup() >= o.seconds;
        // A minimised window draws nothing nobody can see.
        const bool hidden = renderer->minimized() || pause.hidden();
        if (!hidden || lastFrame) {
            renderer->Draw(*w.scene, w.camera, w.canvas.get());
            if (renderer->drewLastFrame()) w.recorder->SetLastDraw(renderer->lastFrameCounts());
        }
        if (lastFrame) {
            std::string why;
            if (!o.screenshot.empty() && !renderer->SaveScreenshot(o.screenshot, &why)) {
                std::cerr << "gleamio: cannot write the screenshot " << o.screenshot << ": " << why << std::endl;
                if (exitCode == 0) exitCode = 1;
            }
            renderer->Present();
            break;
        }
        if (!hidden) renderer->Present();
        Input::EndFrame();
        // Preference writes that could not be committed are tried again about once a second.
        if (now - lastPrefsFlush >= std::chrono::seconds(1)) {
            PlayerPrefs::Flush();
            lastPrefsFlush = now;
        }
        // Minimised, the loop sleeps until something happens to the window (or a tenth of a
        // second passes, for the console and the preference retries).
        if (hidden) {
            renderer->WaitForEvents(100);
            continue;
        }
        // Hold the frame rate at its target when the display does not (no vsync, fast screens).
        const int fps = Application::targetFrameRate;
        if (fps > 0) {
            auto frameEnd = now + std::chrono::duration<double>(1.0 / fps);
            auto left = frameEnd - std::chrono::steady_clock::now();
            if (left > std::chrono::microseconds(500)) std::this_thread::sleep_for(left);
        }
    }
    if (!o.sizeGiven) WindowSettings::Save(windowFile, renderer->placement());
    return exitCode;
}

// The run's report, with the simulation's own figures.
nlohmann::json BuildReport(GameWorld& w, const RunOptions& o, uint64_t seed, int64_t frames, double wall) {
    nlohmann::json report = RunReport::Build(w, seed, frames, wall);
    if (o.simulate) {
        report["simulation"] = {{"bots", o.bots},
                                {"food", o.food},
                                {"arena", w.config.areaRangeX[1] - w.config.areaRangeX[0]},
                                {"framesPerWallSecond", wall > 0.0 ? static_cast<double>(frames) / wall : 0.0}};
    }
    return report;
}
}  // namespace

int GameApp::Run(const RunOptions& o) {
    Log::Info("starting Gleam.io");
    // A script is read whole before anything runs: a bad line stops the run before its first frame.
    HeadlessRun headless(o);
    if (o.headless)
        if (int code = headless.Prepare(); code >= 0) return code;
    SetUpNetwork(o);
    std::unique_ptr<TempDir> temp;
    if (int code = OpenPreferences(o, temp); code >= 0) return code;
    // What the start writes (a fresh install's defaults, the shop's first colours, the options
    // given) is committed in one transaction when the world is up, not one disk sync per key.
    std::optional<PlayerPrefs::Batch> startWrites(std::in_place);
    ApplyPlayerOptions(o);
    const uint64_t seed = ChooseSeed(o);
    const std::string root = FindGameRoot();
    std::unique_ptr<GameWorld> world = BuildWorld(o, o.gameData.empty() ? root + "/data" : o.gameData, seed);
    if (!world) {
        PlayerPrefs::Close();
        return 2;
    }
    GameWorld& w = *world;
    StartWorld(w, o);
    startWrites.reset();

    auto wallStart = std::chrono::steady_clock::now();
    int64_t frames = 0;
    int exitCode = 0;
    std::unique_ptr<Renderer> renderer;
    DesktopControls controls(w);
    if (o.headless && !o.connect.empty()) {
        exitCode = HeadlessConnect::Run(w, o.connect);
    } else if (o.headless) {
        exitCode = headless.Run(w, [&controls] { controls.Apply(); });
        frames = headless.frames();
    } else {
        exitCode = PlayInWindow(w, o, root, controls, renderer, frames);
        if (!renderer) {
            PlayerPrefs::Close();
            return exitCode;
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!WriteReport(o.report, BuildReport(w, o, seed, frames, wall)) && exitCode == 0) exitCode = 1;
    renderer.reset();
    world.reset();
    PlayerPrefs::Close();
    return exitCode;
}
