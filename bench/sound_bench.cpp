// The sound's costs: mixing sixteen effects and the music at 48 kHz (the share of one core it
// takes, "coreShare": seconds of CPU per second of sound), and what opening the audio device and
// loading every sound adds to a window game's start-up.
#include "Synth.h"
#include "platform/Audio.h"
#include "platform/GameRoot.h"
#include "platform/Log.h"
#include "platform/SoundMixer.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
// A rendered recipe as the mixer holds it: stereo floats.
std::vector<float> Stereo(const std::string& name) {
    Synth::Sound s;
    std::string error;
    Synth::RenderFile(std::string(GLEAMIO_SOURCE_DIR) + "/assets/sounds/" + name + ".json", s, error);
    if (s.channels == 2) return s.samples;
    std::vector<float> out(s.samples.size() * 2);
    for (size_t i = 0; i < s.samples.size(); ++i) out[2 * i] = out[2 * i + 1] = s.samples[i];
    return out;
}
}  // namespace

static void BM_MixSixteenVoices(benchmark::State& state) {
    constexpr int kBlock = 1024;  // the device's block
    SoundMixer::Settings settings;
    settings.voices = 16;
    SoundMixer mixer(settings);
    std::vector<int> effects;
    for (const char* n : {"boost", "eat_cell", "ghost_on", "zone_shrink", "daily_bonus", "eaten", "level_up", "shield"})
        effects.push_back(mixer.AddSound(Stereo(n)));
    mixer.PlayMusic(mixer.AddSound(Stereo("music_match")));
    std::vector<float> out(2 * kBlock);
    int next = 0;
    for (auto _ : state) {
        // Every voice busy, at pitches off 1 so that every read is between two samples.
        while (mixer.voicesPlaying() < 16) {
            mixer.Play(effects[next % effects.size()], 0.5f + 0.03f * static_cast<float>(next % 16),
                       -0.8f + 0.1f * static_cast<float>(next % 17), 0.8f + 0.05f * static_cast<float>(next % 9));
            ++next;
        }
        mixer.Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["coreShare"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / 48000.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixSixteenVoices)->Unit(benchmark::kMicrosecond);

// Opening the device (SDL's dummy driver: no sound card is needed) and loading every WAV.
static void BM_OpenAndLoadAllSounds(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetQuiet(true);
    const std::string folder = GameRoot::SoundsPath(GLEAMIO_SOURCE_DIR);
    int loaded = 0;
    for (auto _ : state) {
        // Only the opening counts: a game closes its device when it ends.
        auto audio = std::make_unique<Audio>();
        const auto start = std::chrono::steady_clock::now();
        audio->Open(folder, true);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        loaded = audio->soundsLoaded();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["sounds"] = loaded;
}
BENCHMARK(BM_OpenAndLoadAllSounds)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

BENCHMARK_MAIN();
