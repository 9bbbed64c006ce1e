#include "platform/SoundMixer.h"
#include "platform/SoundSpace.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {
constexpr int kRate = 48000;

// A steady tone of `seconds` at `level` in both channels: easy to measure in the mix.
std::vector<float> Tone(float seconds, float level = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t i = 0; i < s.size() / 2; ++i) s[2 * i] = s[2 * i + 1] = level;
    return s;
}

struct Levels {
    float left = 0.f, right = 0.f;
};
// The mean absolute level of each channel over `frames` of the mix.
Levels Measure(SoundMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m.Mix(out.data(), frames);
    Levels l;
    for (int i = 0; i < frames; ++i) {
        l.left += std::fabs(out[2 * i]);
        l.right += std::fabs(out[2 * i + 1]);
    }
    l.left /= static_cast<float>(frames);
    l.right /= static_cast<float>(frames);
    return l;
}

SoundMixer::Settings Quick() {
    SoundMixer::Settings s;
    s.voices = 4;
    s.crossfadeSeconds = 1.f;
    s.duckLevel = 0.25f;
    s.duckSeconds = 0.5f;
    return s;
}
}  // namespace

TEST(SoundSpace, PansByPlaceAcrossTheViewAndFadesWithDistance) {
    SoundSpace space;
    space.fullDistance = 10.f;
    space.hearingDistance = 30.f;
    space.panWidth = 0.8f;
    space.halfWidth = 20.f;
    const Vector2 camera{100.f, 100.f};
    const struct { Vector2 at; float gain, pan; } cases[] = {
        {{100.f, 100.f}, 1.f, 0.f},     // under the camera
        {{110.f, 100.f}, 1.f, 0.4f},    // right, within full volume
        {{90.f, 100.f}, 1.f, -0.4f},    // left
        {{120.f, 100.f}, 0.25f, 0.8f},  // at the view's edge: as far right as it goes, half way to silence
        {{100.f, 125.f}, 0.0625f, 0.f}, // above: no pan
        {{130.f, 100.f}, 0.f, 0.8f},    // out of hearing
        {{200.f, 100.f}, 0.f, 0.8f},
    };
    for (const auto& c : cases) {
        const SoundSpace::Placement p = space.Place(c.at, camera);
        EXPECT_NEAR(p.gain, c.gain, 1e-4f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(p.pan, c.pan, 1e-4f) << c.at.x << "," << c.at.y;
    }
}

TEST(SoundMixer, PanAndGainReachTheTwoEars) {
    const struct { float gain, pan, left, right; } cases[] = {
        {1.f, 0.f, 0.5f, 0.5f}, {1.f, 1.f, 0.f, 0.5f}, {1.f, -1.f, 0.5f, 0.f},
        {0.5f, 0.5f, 0.125f, 0.25f}, {0.4f, -0.25f, 0.2f, 0.15f},
    };
    for (const auto& c : cases) {
        SoundMixer m(Quick());
        const int tone = m.AddSound(Tone(0.5f));
        ASSERT_TRUE(m.Play(tone, c.gain, c.pan));
        const Levels l = Measure(m, 1024);
        EXPECT_NEAR(l.left, c.left, 1e-4f) << c.gain << " " << c.pan;
        EXPECT_NEAR(l.right, c.right, 1e-4f) << c.gain << " " << c.pan;
    }
}

TEST(SoundMixer, AVoiceEndsWithItsSoundAndPitchChangesItsLength) {
    SoundMixer m(Quick());
    const int tone = m.AddSound(Tone(0.1f));  // 4800 frames
    m.Play(tone, 1.f, 0.f, 1.f);
    m.Play(tone, 1.f, 0.f, 2.f);  // an octave up: half as long
    std::vector<float> out(2 * 2400);
    m.Mix(out.data(), 2300);
    EXPECT_EQ(m.voicesPlaying(), 2);
    m.Mix(out.data(), 200);
    EXPECT_EQ(m.voicesPlaying(), 1);
    m.Mix(out.data(), 2400);
    EXPECT_EQ(m.voicesPlaying(), 0);
    EXPECT_EQ(Measure(m, 256).left, 0.f);
}

TEST(SoundMixer, WithEveryVoiceBusyTheQuietestGivesWay) {
    SoundMixer m(Quick());  // four voices
    const int loud = m.AddSound(Tone(1.f, 0.1f));
    for (float g : {0.9f, 0.3f, 0.6f, 0.8f}) ASSERT_TRUE(m.Play(loud, g, 0.f));
    EXPECT_NEAR(Measure(m, 64).left, 0.1f * (0.9f + 0.3f + 0.6f + 0.8f), 1e-4f);
    // Quieter than all four: it is the one dropped.
    EXPECT_FALSE(m.Play(loud, 0.2f, 0.f));
    // Louder than the quietest (0.3): that one stops for it.
    EXPECT_TRUE(m.Play(loud, 0.5f, 0.f));
    EXPECT_EQ(m.voicesPlaying(), 4);
    EXPECT_NEAR(Measure(m, 64).left, 0.1f * (0.9f + 0.5f + 0.6f + 0.8f), 1e-4f);
}

TEST(SoundMixer, TheMusicCrossfadesAndDucksUnderAnAd) {
    SoundMixer m(Quick());
    const int menu = m.AddSound(Tone(0.25f, 0.4f));  // a short loop: the crossfade wraps it around
    const int match = m.AddSound(Tone(0.3f, 0.2f));
    m.PlayMusic(menu);
    Measure(m, kRate);  // a second: faded in
    EXPECT_FLOAT_EQ(m.musicLevel(), 1.f);
    EXPECT_NEAR(Measure(m, 480).left, 0.4f, 1e-4f);
    // Half way through the crossfade both play, each at about half.
    m.PlayMusic(match);
    Measure(m, kRate / 2);
    EXPECT_NEAR(m.musicLevel(), 0.5f, 0.01f);
    EXPECT_NEAR(m.fadingMusicLevel(), 0.5f, 0.01f);
    EXPECT_NEAR(Measure(m, 48).left, 0.5f * 0.4f + 0.5f * 0.2f, 0.01f);
    Measure(m, kRate / 2);
    EXPECT_FLOAT_EQ(m.fadingMusicLevel(), 0.f);
    EXPECT_NEAR(Measure(m, 480).left, 0.2f, 1e-3f);
    // The same loop again changes nothing.
    m.PlayMusic(match);
    EXPECT_FLOAT_EQ(m.musicLevel(), 1.f);
    // Ducked, it eases down to a quarter in half a second, and back up when released.
    m.SetDucked(true);
    Measure(m, kRate / 4);
    EXPECT_NEAR(m.duckGain(), 0.625f, 0.01f);
    Measure(m, kRate / 4);
    EXPECT_FLOAT_EQ(m.duckGain(), 0.25f);
    EXPECT_NEAR(Measure(m, 480).left, 0.05f, 1e-3f);
    m.SetDucked(false);
    Measure(m, kRate / 2);
    EXPECT_FLOAT_EQ(m.duckGain(), 1.f);
    // The music's volume scales it at once.
    m.SetVolumes(1.f, 0.5f);
    EXPECT_NEAR(Measure(m, 480).left, 0.1f, 1e-3f);
}

TEST(SoundMixer, PausedItIsSilentDropsTheEffectsAndKeepsTheMusic) {
    SoundMixer::Settings cut = Quick();
    cut.crossfadeSeconds = 0.f;
    SoundMixer m(cut);
    const int tone = m.AddSound(Tone(1.f, 0.3f));
    m.PlayMusic(tone);
    m.Play(tone, 1.f, 0.f);
    m.SetPaused(true);
    EXPECT_EQ(Measure(m, 256).left, 0.f);
    EXPECT_EQ(m.voicesPlaying(), 0);
    EXPECT_FALSE(m.Play(tone, 1.f, 0.f));
    m.SetPaused(false);
    EXPECT_NEAR(Measure(m, 256).left, 0.3f, 1e-4f);
    // The effects volume applies to what is playing.
    m.Play(tone, 1.f, 0.f);
    m.SetVolumes(0.5f, 0.f);
    EXPECT_NEAR(Measure(m, 256).left, 0.15f, 1e-4f);
}
