#pragma once
#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>
#include <vector>

// The game's own sound generator: oscillators, noise, envelopes and filters, layered for an
// effect or sequenced from note patterns for a music loop. A recipe (JSON with comments) says
// what to play; the same recipe always gives the same samples.
namespace Synth {
constexpr int kRate = 48000;

struct Sound {
    int channels = 1;            // 1 for an effect, 2 for music
    std::vector<float> samples;  // interleaved, -1 to 1
    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

// Renders a recipe. False with the reason in `error` when the recipe is not one.
bool Render(const nlohmann::json& recipe, Sound& out, std::string& error);
// Reads a recipe file (comments allowed) and renders it.
bool RenderFile(const std::string& path, Sound& out, std::string& error);
// 16-bit PCM WAV at kRate; false with the reason when the file cannot be written whole.
bool WriteWav(const std::string& path, const Sound& sound, std::string& error);
// The largest absolute sample.
float Peak(const Sound& sound);
}  // namespace Synth
