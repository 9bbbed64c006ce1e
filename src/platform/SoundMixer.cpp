/*
 * Sums effect voices and a music loop into each block of audio. Play and PlayMusic only record
 * what should sound; Mix advances the positions, fades and duck, and drops finished voices. Sounds
 * are only ever appended, so an id is an index that stays valid. Once constructed, the public
 * methods take the one mutex, since the game's and the audio device's threads share this state.
 */
#include "platform/SoundMixer.h"
#include <algorithm>
#include <cmath>

SoundMixer::SoundMixer(Settings settings) : s_(settings) {
    // At least one voice, so Play never looks for the quietest in an empty list.
    s_.voices = std::max(1, s_.voices);
    voices_.reserve(static_cast<size_t>(s_.voices));
}

int SoundMixer::AddSound(std::vector<float> stereo) {
    std::lock_guard lock(m_);
    sounds_.push_back(std::move(stereo));
    return static_cast<int>(sounds_.size()) - 1;
}

int SoundMixer::soundCount() const {
    std::lock_guard lock(m_);
    return static_cast<int>(sounds_.size());
}

bool SoundMixer::Play(int sound, float gain, float pan, float pitch) {
    std::lock_guard lock(m_);
    // Blending needs two neighbouring stereo frames, hence at least four floats.
    if (paused_ || sound < 0 || sound >= static_cast<int>(sounds_.size()) || sounds_[sound].size() < 4) return false;
    gain = std::clamp(gain, 0.f, 1.f);
    // Gain 0.8 at pan 0.5 gives 0.4 on the left and 0.8 on the right.
    pan = std::clamp(pan, -1.f, 1.f);
    if (gain <= 0.f) return false;
    // Balance: the middle plays full in both ears; toward a side the other ear fades out.
    Voice v{sound, 0.0, std::clamp(pitch, 0.25f, 4.f), gain * std::min(1.f, 1.f - pan), gain * std::min(1.f, 1.f + pan),
            gain};
    if (static_cast<int>(voices_.size()) < s_.voices) {
        voices_.push_back(v);
        return true;
    }
    auto quietest = std::min_element(voices_.begin(), voices_.end(),
                                     [](const Voice& a, const Voice& b) { return a.gain < b.gain; });
    // On a tie the voice already playing stays; gains are compared before pan.
    if (quietest->gain >= gain) return false;
    *quietest = v;
    return true;
}

void SoundMixer::PlayMusic(int sound) {
    std::lock_guard lock(m_);
    if (sound == music_.sound) return;
    if (sound >= static_cast<int>(sounds_.size())) sound = -1;
    // The loop going out fades from where it is; one already fading out gives way.
    fading_ = music_;
    // The new loop starts at level 0 for Mix to raise. A loop interrupted at level 0.4 fades out
    // at the usual rate, gone in 0.6 s of a 1.5 s crossfade.
    music_ = Music{sound, 0.0, 0.f};
    if (s_.crossfadeSeconds <= 0.f) {
        music_.level = 1.f;
        fading_ = Music{};
    }
}

void SoundMixer::SetDucked(bool ducked) {
    std::lock_guard lock(m_);
    ducked_ = ducked;
}

void SoundMixer::SetVolumes(float effects, float music) {
    std::lock_guard lock(m_);
    effects_ = std::clamp(effects, 0.f, 1.f);
    musicVolume_ = std::clamp(music, 0.f, 1.f);
}

void SoundMixer::SetPaused(bool paused) {
    std::lock_guard lock(m_);
    if (paused && !paused_) voices_.clear();
    paused_ = paused;
}

int SoundMixer::voicesPlaying() const {
    std::lock_guard lock(m_);
    return static_cast<int>(voices_.size());
}

float SoundMixer::musicLevel() const {
    std::lock_guard lock(m_);
    return music_.level;
}

float SoundMixer::fadingMusicLevel() const {
    std::lock_guard lock(m_);
    return fading_.level;
}

float SoundMixer::duckGain() const {
    std::lock_guard lock(m_);
    return duck_;
}

// One music loop over the block, its level ramping from `from` to `to`.
void SoundMixer::MixMusic(Music& m, float gain, float from, float to, float* out, int frames) {
    // Mix already holds the mutex, which is not recursive, so this must not lock it.
    if (m.sound < 0) return;
    const std::vector<float>& src = sounds_[m.sound];
    const int64_t length = static_cast<int64_t>(src.size() / 2);
    if (length == 0) return;
    int64_t p = static_cast<int64_t>(m.position);
    const float stepLevel = (to - from) / static_cast<float>(std::max(1, frames));
    float level = from;
    for (int i = 0; i < frames; ++i) {
        // Stepping before use makes the last frame land on `to`, where the next block's ramp picks
        // up.
        level += stepLevel;
        const float g = gain * level;
        out[2 * i] += src[2 * p] * g;
        out[2 * i + 1] += src[2 * p + 1] * g;
        if (++p >= length) p = 0;  // a loop
    }
    m.position = static_cast<double>(p);
}

void SoundMixer::Mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.f);
    std::lock_guard lock(m_);
    if (paused_ || frames <= 0) return;
    const float seconds = static_cast<float>(frames) / static_cast<float>(s_.rate);

    // The effects: each voice reads its sound at its pitch (linear between samples).
    for (size_t vi = 0; vi < voices_.size();) {
        Voice& v = voices_[vi];
        const std::vector<float>& src = sounds_[v.sound];
        // The blend reads frame k + 1, so a voice ends at the last frame: with 4 frames, position
        // 2.5 mixes frames 2 and 3, and position 3 stops it.
        const double last = static_cast<double>(src.size() / 2 - 1);
        const float l = v.left * effects_, r = v.right * effects_;
        int i = 0;
        for (; i < frames && v.position < last; ++i) {
            const size_t k = static_cast<size_t>(v.position);
            const float t = static_cast<float>(v.position - static_cast<double>(k));
            const float a0 = src[2 * k], a1 = src[2 * k + 2], b0 = src[2 * k + 1], b1 = src[2 * k + 3];
            out[2 * i] += (a0 + (a1 - a0) * t) * l;
            out[2 * i + 1] += (b0 + (b1 - b0) * t) * r;
            v.position += v.step;
        }
        if (v.position >= last) {
            // The last voice moves into the gap, so vi stays put to mix it next.
            voices_[vi] = voices_.back();
            voices_.pop_back();
        } else {
            ++vi;
        }
    }

    // The music: the new loop fades in as the old one fades out; the duck eases toward its level.
    const float fadeStep = s_.crossfadeSeconds > 0.f ? seconds / s_.crossfadeSeconds : 1.f;
    // By default a 480-frame block lasts 0.01 s and moves the duck by 0.01875, so going from 1 to
    // 0.25 takes 0.4 s.
    const float duckStep = s_.duckSeconds > 0.f ? seconds * (1.f - s_.duckLevel) / s_.duckSeconds : 1.f;
    const float duckTarget = ducked_ ? s_.duckLevel : 1.f;
    const float duckFrom = duck_;
    duck_ = duck_ < duckTarget ? std::min(duckTarget, duck_ + duckStep) : std::max(duckTarget, duck_ - duckStep);
    // The duck's ramp is folded into the levels' ramps, block by block.
    const float inFrom = music_.level, inTo = std::min(1.f, music_.level + fadeStep);
    const float outFrom = fading_.level, outTo = std::max(0.f, fading_.level - fadeStep);
    const float g = musicVolume_;
    MixMusic(music_, g, inFrom * duckFrom, inTo * duck_, out, frames);
    MixMusic(fading_, g, outFrom * duckFrom, outTo * duck_, out, frames);
    // Stored without the duck, so the crossfade runs on unaffected by it.
    music_.level = inTo;
    fading_.level = outTo;
    if (fading_.level <= 0.f) fading_ = Music{};

    // Overlapping sounds can sum past full scale: 0.7 + 0.6 is cut to 1.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}
