#include "Synth.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::map<std::string, Synth::Sound> RenderAll() {
    std::map<std::string, Synth::Sound> all;
    for (const auto& e : fs::directory_iterator(fs::path(GLEAMIO_SOURCE_DIR) / "assets/sounds")) {
        if (e.path().extension() != ".json") continue;
        Synth::Sound s;
        std::string error;
        EXPECT_TRUE(Synth::RenderFile(e.path().string(), s, error)) << error;
        all[e.path().stem().string()] = std::move(s);
    }
    return all;
}

// The waveforms' likeness over their common length: 1 for the same sound.
double Likeness(const Synth::Sound& a, const Synth::Sound& b) {
    const size_t n = std::min(a.samples.size(), b.samples.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += a.samples[i] * b.samples[i];
        aa += a.samples[i] * a.samples[i];
        bb += b.samples[i] * b.samples[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

int ZeroCrossings(const Synth::Sound& s) {
    int n = 0;
    for (size_t i = 1; i < s.samples.size(); ++i) n += (s.samples[i - 1] < 0.f) != (s.samples[i] < 0.f);
    return n;
}
}  // namespace

// Every sound the game plays, rendered from its recipe: of a sane length, loud enough, never
// clipping, a loop with no click at its seam, and no two effects alike.
TEST(Synth, EveryRecipeRendersASoundOfItsOwn) {
    const auto all = RenderAll();
    for (const char* needed : {"food", "eat_cell", "eaten", "boost", "bomb_throw", "bomb_hit", "ghost_on",
                               "ghost_blink", "shield", "kill_notice", "break_tick", "closing_tick", "zone_warning",
                               "zone_shrink", "level_up", "coins", "daily_bonus", "wheel_tick", "wheel_prize",
                               "button", "panel_slide", "ad_open", "ad_reward", "music_menu", "music_match"})
        EXPECT_TRUE(all.count(needed)) << needed;
    for (const auto& [name, s] : all) {
        SCOPED_TRACE(name);
        const bool music = name.rfind("music_", 0) == 0;
        const double seconds = static_cast<double>(s.frames()) / Synth::kRate;
        EXPECT_EQ(s.channels, music ? 2 : 1);
        if (music) {
            EXPECT_GE(seconds, 4.0);
            EXPECT_LE(seconds, 30.0);
            // Around the seam, the loop moves no more than it does anywhere else.
            float step = 0.f;
            for (size_t i = 2; i < s.samples.size(); ++i) step = std::max(step, std::fabs(s.samples[i] - s.samples[i - 2]));
            for (int c = 0; c < 2; ++c)
                EXPECT_LE(std::fabs(s.samples[s.samples.size() - 2 + c] - s.samples[c]), step);
        } else {
            EXPECT_GE(seconds, 0.02);
            EXPECT_LE(seconds, 2.0);
        }
        const float peak = Synth::Peak(s);
        EXPECT_LT(peak, 1.f);
        EXPECT_GE(peak, 0.2f);
        // Every effect starts and ends near silence, so none clicks on or off.
        if (!music) {
            EXPECT_LT(std::fabs(s.samples.back()), 0.02f);
            EXPECT_LT(std::fabs(s.samples.front()), 0.05f);
        }
    }
    for (auto a = all.begin(); a != all.end(); ++a)
        for (auto b = std::next(a); b != all.end(); ++b) {
            const bool sameLength = std::abs(a->second.frames() - b->second.frames()) <= a->second.frames() / 100;
            EXPECT_FALSE(sameLength && Likeness(a->second, b->second) > 0.9) << a->first << " and " << b->first;
        }
}

TEST(Synth, OscillatorsFiltersAndNotesSoundAsWritten) {
    auto render = [](const char* text) {
        Synth::Sound s;
        std::string error;
        EXPECT_TRUE(Synth::Render(json::parse(text), s, error)) << error;
        return s;
    };
    // A 440 Hz sine crosses zero 880 times a second; an octave of glide up averages in between.
    EXPECT_NEAR(ZeroCrossings(render(R"({"seconds": 1, "layers": [{"wave": "sine", "freq": 440}]})")), 880, 4);
    const int glide = ZeroCrossings(render(R"({"seconds": 1, "layers": [{"wave": "sine", "freq": [440, 880]}]})"));
    EXPECT_GT(glide, 1200);
    EXPECT_LT(glide, 1320);
    // A low-pass smooths noise: far fewer crossings.
    const int white = ZeroCrossings(render(R"({"seconds": 0.5, "layers": [{"wave": "noise"}]})"));
    const int dull = ZeroCrossings(render(R"({"seconds": 0.5, "layers": [{"wave": "noise", "lowpass": 300}]})"));
    EXPECT_GT(white, 5 * dull);
    // A pattern: A4 held two steps at 120 bpm in quarters (0.25 s), then a rest, in a 1 s loop.
    const Synth::Sound tune = render(R"({"bpm": 120, "stepsPerBeat": 2, "steps": 4,
        "tracks": [{"instrument": {"wave": "sine", "attack": 0.001, "release": 0.01}, "notes": "A4 - . ."}]})");
    EXPECT_EQ(tune.frames(), Synth::kRate);
    EXPECT_GT(std::fabs(tune.samples[2 * (Synth::kRate / 4)]) + std::fabs(tune.samples[2 * (Synth::kRate / 4) + 20]), 0.01f);
    EXPECT_EQ(tune.samples[2 * (Synth::kRate * 3 / 4)], 0.f);
    // Mistakes in a recipe are named.
    const struct { const char* recipe; const char* error; } bad[] = {
        {R"({"seconds": 1, "layers": [{"wave": "sine", "frequency": 440}]})", "unknown layer key \"frequency\""},
        {R"({"seconds": 1, "layers": [{"wave": "buzz"}]})", "bad value of \"wave\""},
        {R"({"seconds": 0, "layers": [{"wave": "sine"}]})", "bad \"seconds\""},
        {R"({"seconds": 1, "layers": [{"wave": "sine", "gain": 0}]})", "the recipe is silent"},
        {R"({"bpm": 100, "steps": 4, "tracks": [{"instrument": {}, "notes": "H4"}]})", "not a note: \"H4\""},
    };
    for (const auto& c : bad) {
        Synth::Sound s;
        std::string error;
        EXPECT_FALSE(Synth::Render(json::parse(c.recipe), s, error)) << c.recipe;
        EXPECT_EQ(error, c.error) << c.recipe;
    }
}
