#pragma once
#include <mutex>
#include <vector>

// Mixes the game's sounds into one stereo stream of float samples: effects in a fixed number of
// voices, each with its own gain, pan and pitch, and one music loop that crossfades into the next
// and ducks on request. The audio device's thread calls Mix(); the game's thread calls the rest.
// Knows no device, so it runs the same in a test.
class SoundMixer {
public:
    struct Settings {
        int rate = 48000;
        int voices = 16;
        float crossfadeSeconds = 1.5f;
        float duckLevel = 0.25f;
        float duckSeconds = 0.4f;
    };
    explicit SoundMixer(Settings settings);

    // A sound as interleaved stereo frames at the mixer's rate; returns its id.
    int AddSound(std::vector<float> stereo);
    int soundCount() const;
    // Starts an effect at `gain` (0..1), `pan` (-1 left .. 1 right) and `pitch` (1 as made). With
    // every voice busy, the quietest gives way, the new sound if it is the quietest: false then.
    bool Play(int sound, float gain, float pan, float pitch = 1.f);
    // Crossfades to a music loop (-1: to silence). The same loop again changes nothing.
    void PlayMusic(int sound);
    // Ducked, the music eases down to its duck level; back up when released.
    void SetDucked(bool ducked);
    // Volumes 0..1, applied at once, to sounds already playing too.
    void SetVolumes(float effects, float music);
    // Paused, the stream is silent: the effects playing are dropped, the music waits where it was.
    void SetPaused(bool paused);

    // Fills `frames` stereo frames (2 x frames floats).
    void Mix(float* out, int frames);

    int voicesPlaying() const;
    // The music's levels (0..1, before volume and duck): the loop coming in, the one going out.
    float musicLevel() const;
    float fadingMusicLevel() const;
    float duckGain() const;

private:
    struct Voice {
        int sound;
        double position;
        float step, left, right, gain;
    };
    struct Music {
        int sound = -1;
        double position = 0.0;
        float level = 0.f;
    };
    void MixMusic(Music& m, float gain, float from, float to, float* out, int frames);

    Settings s_;
    mutable std::mutex m_;
    std::vector<std::vector<float>> sounds_;
    std::vector<Voice> voices_;
    Music music_, fading_;
    float duck_ = 1.f;
    bool ducked_ = false, paused_ = false;
    float effects_ = 1.f, musicVolume_ = 1.f;
};
