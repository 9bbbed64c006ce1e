// What a frame costs to draw in a window, side by side in one run: a bare clear, one window-sized
// textured quad (the least a full picture can cost), four translucent ones, and the game's
// screens (menu, match, end panel over a match, loading and connecting), each at 1280x720 and
// 1920x1080. Every frame is drawn (none is left undrawn as unchanged, except in the "unchanged"
// rows, which show what a frame at rest costs). It needs a display: under Xvfb with Mesa's
// software rasteriser, run it as
//   Xvfb :57 -screen 0 1920x1080x24 &  DISPLAY=:57 LP_NUM_THREADS=1 build/draw_bench
// Counters per frame: ms (wall) and cpu_ms (this process, all threads: the rasteriser's too),
// ratio (cpu_ms over the one-quad frame's of the same size), fps, and what the renderer counted:
// draw calls, uploads, pixels filled and overdraw (pixels over the window's).
#include "app/GameWorld.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One window per size, kept for the whole run.
Renderer* WindowOf(int w, int h) {
    static std::map<std::pair<int, int>, std::unique_ptr<Renderer>> windows;
    auto& r = windows[{w, h}];
    if (!r) {
        r = Renderer::CreateWindowed("draw_bench", w, h);
        if (r) {
            using GetString = const unsigned char* (*)(unsigned);
            auto gl = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* name = gl && SDL_GL_GetCurrentContext() ? gl(0x1F01 /* GL_RENDERER */) : nullptr;
            std::fprintf(stderr, "%dx%d: SDL renderer '%s', GL renderer '%s', LP_NUM_THREADS=%s\n", r->width(),
                         r->height(), r->name().c_str(), name ? reinterpret_cast<const char*>(name) : "-",
                         std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(unset)");
        }
    }
    return r.get();
}

// The layers' picture: speckled, so no drawing shortcut applies; made by the run, in a temporary file.
const std::string& LayerPicture() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / ("gleamio-draw-layer-" + std::to_string(::getpid()) + ".png")).string();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
        uint32_t seed = 12345;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = 0xFF000000u | (seed >> 8);
            }
        IMG_SavePNG(s, p.c_str());
        SDL_FreeSurface(s);
        return p;
    }();
    return path;
}

std::map<std::pair<int, int>, double>& QuadCpu() {
    static std::map<std::pair<int, int>, double> m;
    return m;
}

// Times frames of one picture: drawn whole (or left undrawn when unchanged) and presented.
template <class DrawFrame>
void TimeFrames(benchmark::State& state, Renderer& r, bool everyFrame, DrawFrame&& draw) {
    for (int i = 0; i < 10; ++i) {  // warm-up: caches filled, the window mapped
        r.Invalidate();
        draw();
        r.Present();
        SDL_PumpEvents();
    }
    const double cpu0 = ProcessCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    int64_t frames = 0, drawn = 0;
    DrawCounter::Frame f;
    int uploads = 0;
    for (auto _ : state) {
        if (everyFrame) r.Invalidate();
        draw();
        if (r.drewLastFrame()) {
            f = r.lastFrameCounts();
            uploads += f.uploads;
            ++drawn;
        }
        r.Present();
        SDL_PumpEvents();
        ++frames;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
    const double cpu = (ProcessCpuMs() - cpu0) / static_cast<double>(frames);
    state.counters["ms"] = ms;
    state.counters["cpu_ms"] = cpu;
    state.counters["fps"] = ms > 0 ? 1000.0 / ms : 0.0;
    const auto size = std::make_pair(r.width(), r.height());
    if (QuadCpu().count(size)) state.counters["ratio"] = cpu / QuadCpu()[size];
    state.counters["calls"] = f.calls;
    state.counters["uploads"] = static_cast<double>(uploads) / static_cast<double>(frames);
    state.counters["pixels"] = static_cast<double>(f.pixels);
    state.counters["overdraw"] = f.overdraw;
    state.counters["drawn"] = static_cast<double>(drawn) / static_cast<double>(frames);
}

// Pictures made of window-sized images.
void Layers(benchmark::State& state, int w, int h, int layers, float alpha) {
    Renderer* r = WindowOf(w, h);
    if (!r) return state.SkipWithError("no window: run under a display (Xvfb)");
    Scene scene;
    Canvas canvas;
    for (int i = 0; i < layers; ++i) {
        auto* img = canvas.AddChild<Image>("layer");
        img->anchorMin = {0.f, 0.f};
        img->anchorMax = {1.f, 1.f};
        img->sizeDelta = {0.f, 0.f};
        img->sprite = LayerPicture();
        img->color = {1.f, 1.f, 1.f, alpha};
    }
    TimeFrames(state, *r, true, [&] { r->Draw(scene, nullptr, layers > 0 ? &canvas : nullptr); });
    if (layers == 1 && alpha >= 1.f) QuadCpu()[{r->width(), r->height()}] = state.counters["cpu_ms"];
}

// The game brought to a screen by a script, then drawn frame after frame, the world standing still.
struct Game {
    std::filesystem::path dir;
    std::unique_ptr<GameWorld> world;
    explicit Game(const std::string& script, int w, int h) {
        dir = std::filesystem::temp_directory_path() / ("gleamio-draw-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        PlayerPrefs::Open(dir.string());
        world = std::make_unique<GameWorld>(std::string(GLEAMIO_SOURCE_DIR) + "/data", 42);
        world->Start();
        world->camera->aspect = static_cast<float>(w) / static_cast<float>(h);
        world->canvas->SetScreenSize(w, h);
        ScriptRunner::Hooks hooks;
        ScriptRunner runner(*world, hooks, 1.0 / 60.0);
        std::istringstream in(script);
        std::vector<ScriptCommand> commands;
        std::string error;
        if (!ScriptParser::ParseAll(in, commands, error)) throw std::runtime_error(error);
        for (auto& c : commands) runner.Add(std::move(c));
        for (;;) {
            if (!runner.BeforeFrame()) throw std::runtime_error(runner.failure());
            if (runner.idle()) break;
            world->canvas->FitPanels();
            world->Frame(1.0 / 60.0);
            Input::EndFrame();
            runner.AfterFrame(1.0 / 60.0);
        }
    }
    ~Game() {
        world.reset();
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const char* kMenu = "pref FirstPlay 1\nwait 1.2\nclick CollectButton\nwait 2.1\nexpect PlayButton visible\n";
const char* kMatch = "click PlayButton\nwait 2.2\nexpect state Game\nwait 2\n";

void Screen(benchmark::State& state, const std::string& name, int w, int h, const std::string& script, bool everyFrame = true) {
    Renderer* r = WindowOf(w, h);
    if (!r) return state.SkipWithError("no window: run under a display (Xvfb)");
    try {
        Game g(script, r->width(), r->height());
        GameWorld& world = *g.world;
        TimeFrames(state, *r, everyFrame, [&] { r->Draw(*world.scene, world.camera, world.canvas.get()); });
        // GLEAMIO_DRAW_LIST=1 lists what each screen's last frame drew, largest fill first.
        if (std::getenv("GLEAMIO_DRAW_LIST"))
            std::fprintf(stderr, "%s\n%s\n", name.c_str(), r->DescribeLastList().c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void Register(int w, int h) {
    const std::string at = "/" + std::to_string(w) + "x" + std::to_string(h);
    auto add = [](const std::string& name, auto&& fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    };
    add("clear" + at, [=](benchmark::State& s) { Layers(s, w, h, 0, 1.f); });
    add("one_quad" + at, [=](benchmark::State& s) { Layers(s, w, h, 1, 1.f); });
    add("four_translucent" + at, [=](benchmark::State& s) { Layers(s, w, h, 4, 0.5f); });
    add("menu" + at, [=](benchmark::State& s) { Screen(s, "menu" + at, w, h, kMenu); });
    add("match" + at, [=](benchmark::State& s) { Screen(s, "match" + at, w, h, std::string(kMenu) + kMatch); });
    add("end_panel" + at, [=](benchmark::State& s) {
        Screen(s, "end_panel" + at, w, h, std::string(kMenu) + kMatch +
                            "click pauseButton\nwait 0.5\nclick ExitPanelAnswerButton/1\nwait 3\nexpect playerStatisticPanel visible\n");
    });
    add("loading" + at, [=](benchmark::State& s) {
        Screen(s, "loading" + at, w, h, "pref FirstPlay 1\nwait 1.2\nclick CollectButton\nwait 1\nexpect loadingText visible\n");
    });
    add("connecting" + at, [=](benchmark::State& s) {
        Screen(s, "connecting" + at, w, h, std::string(kMenu) + "click PlayButton\nwait 0.5\nexpect connectionText visible\n");
    });
    add("menu_unchanged" + at, [=](benchmark::State& s) { Screen(s, "menu_unchanged" + at, w, h, kMenu, false); });
}
}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    // The renderer a desktop without a graphics card gets: SDL's OpenGL one, on Mesa's software
    // rasteriser; no waiting for a vertical blank, so a frame is timed by its own work.
    setenv("SDL_RENDER_DRIVER", "opengl", 0);
    setenv("SDL_RENDER_VSYNC", "0", 0);
    // Naming a driver turns SDL's batching of draw calls off; the game names none and has it on.
    setenv("SDL_RENDER_BATCHING", "1", 0);
    Register(1280, 720);
    Register(1920, 1080);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(LayerPicture(), ec);
    return 0;
}
