#pragma once
#include "platform/SoundMixer.h"
#include "platform/SoundSpace.h"
#include "platform/Vector2.h"
#include <map>
#include <string>
#include <unordered_map>

// The game's sound: the audio device (through SDL2_mixer), the sounds loaded from their folder,
// the mixer that plays them, and a count of every sound played by name, kept with or without a
// device so that a headless run reports them too. Effects in the arena are placed by the camera.
class Audio {
public:
    explicit Audio(SoundMixer::Settings settings = {});
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the audio device and loads every WAV in `folder` (the effects, and the loops whose
    // names start with "music_"). Without a device (headless, or none to open) nothing is loaded
    // and the game plays silently; a window without one says so in the log, once.
    void Open(const std::string& folder, bool device);
    bool deviceOpen() const { return device_; }
    int soundsLoaded() const { return mixer_.soundCount(); }

    // Plays an effect in the middle of the stereo field; `gain` 0..1, `pitch` 1 as made.
    void Play(const std::string& name, float gain = 1.f, float pitch = 1.f);
    // Plays an effect from a place in the arena, panned and faded by its place from the camera.
    // Too far to hear, it is not played (nor counted).
    void PlayAt(const std::string& name, Vector2 where, float gain = 1.f, float pitch = 1.f);
    // Where the camera is and how much it sees (world units), once a frame.
    void SetListener(Vector2 position, float halfWidth, float halfHeight);
    // The music loop to play ("" for none); a change crossfades.
    void SetMusic(const std::string& name);
    void SetDucked(bool ducked) { mixer_.SetDucked(ducked); }
    // Per cent, 0..100.
    void SetVolumes(int effects, int music);
    // Paused (a minimised or unfocused window), nothing sounds and nothing is counted.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    // The saved volumes (per cent), or the fresh install's when none is saved yet.
    enum class Channel { Effects, Music };
    static constexpr const char* kEffectsKey = "SoundVolume";
    static constexpr const char* kMusicKey = "MusicVolume";
    int SavedVolume(Channel channel) const;
    // Applies a volume at once without saving it (a slider being dragged).
    void PreviewVolume(Channel channel, int percent);
    // Saves a volume and applies it at once.
    void SaveVolume(Channel channel, int percent);
    void SetDefaultVolumes(int effects, int music);
    // Reads the saved volumes and applies them.
    void ApplySavedVolumes();

    // The sound of the running game (a Service Locator), or null.
    static Audio* instance;

    // Sounds played, by name.
    const std::map<std::string, int>& counts() const { return counts_; }
    const std::string& music() const { return musicName_; }
    SoundMixer& mixer() { return mixer_; }
    // Distances in half view heights (see the scene's sound values).
    void SetHearing(float fullScreens, float hearingScreens, float panWidth);

private:
    bool Start(const std::string& name, float gain, float pan, float pitch);
    static void Callback(void* self, unsigned char* stream, int bytes);

    SoundMixer mixer_;
    SoundSpace space_;
    float fullScreens_ = 1.f, hearingScreens_ = 2.5f;
    Vector2 listener_{};
    std::unordered_map<std::string, int> ids_;
    std::map<std::string, int> counts_;
    std::string musicName_;
    bool device_ = false, paused_ = false;
    int defaultEffects_ = 80, defaultMusic_ = 60;
    int effects_ = 80, music_ = 60;  // as applied
};
