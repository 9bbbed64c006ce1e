// The tutorial's live clips: what one frame of a clip costs to step, and to draw into its picture
// at the size the panel shows it in a 1080p window (960 x 540 canvas units are 960 x 540 pixels).
#include "menu/TutorialClip.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneView.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {
TutorialClip::Look BenchLook() {
    TutorialClip::Look look;
    look.seed = 7;
    look.palette = {{0.96f, 0.26f, 0.21f, 1.f}, {0.13f, 0.59f, 0.95f, 1.f}, {0.3f, 0.69f, 0.31f, 1.f}, {1.f, 0.76f, 0.03f, 1.f}};
    return look;
}
}  // namespace

static void BM_TutorialClipStep(benchmark::State& state) {
    TutorialClip clip(static_cast<TutorialClip::Kind>(state.range(0)), BenchLook());
    clip.Play();
    for (auto _ : state) {
        clip.Advance(1.0 / 60.0);
        benchmark::DoNotOptimize(clip.frame());
    }
}
BENCHMARK(BM_TutorialClipStep)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A frame of the menu's picture with the clip's view in it, against the same frame without it.
static void ClipDraw(benchmark::State& state, bool withClip) {
    Log::SetQuiet(true);
    auto renderer = Renderer::CreateOffscreen(1920, 1080);
    Scene world;
    Canvas canvas;
    TutorialClip clip(TutorialClip::Kind::Boost, BenchLook());
    clip.Play();
    auto* view = canvas.AddChild<SceneView>("clip");
    view->sizeDelta = {960.f, 540.f};
    if (withClip) {
        view->scene = clip.scene();
        view->camera = clip.camera();
    }
    for (auto _ : state) {
        clip.Advance(1.0 / 60.0);
        renderer->Draw(world, nullptr, &canvas);
    }
}
static void BM_TutorialClipDraw(benchmark::State& state) { ClipDraw(state, true); }
static void BM_EmptyFrameDraw(benchmark::State& state) { ClipDraw(state, false); }
BENCHMARK(BM_TutorialClipDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrameDraw)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
