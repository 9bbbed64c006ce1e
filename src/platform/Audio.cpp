/*
 * Loads the sounds into a mixer of its own and lets SDL pull the mixed result through Callback.
 * Open maps each file's stem to a mixer id; Play and PlayAt both end in Start, which counts the
 * sound by name and plays it if the name has an id. Volumes take one path as well: saved,
 * previewed and default values all reach the mixer through SetVolumes. Calls made before Open, or
 * without a device, still keep their state.
 */
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Said once a run, however many times a world is built.
bool g_toldSilent = false;

void TellSilent(const std::string& why) {
    if (g_toldSilent) return;
    g_toldSilent = true;
    Log::Warning("sound: " + why + "; the game plays silently");
}
}  // namespace

Audio* Audio::instance = nullptr;

Audio::Audio(SoundMixer::Settings settings) : mixer_(settings) {
    // The first object made stays the shared one; the destructor clears the pointer only if it is
    // its own.
    if (!instance) instance = this;
}

Audio::~Audio() {
    if (instance == this) instance = nullptr;
    if (!device_) return;
    // Unhooked and closed before the members go, since Callback reads mixer_ through the raw
    // pointer.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::Callback(void* self, unsigned char* stream, int bytes) {
    // A frame is two floats, 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
    static_cast<Audio*>(self)->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void Audio::Open(const std::string& folder, bool device) {
    if (!device || device_) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        TellSilent(std::string("no audio device (") + SDL_GetError() + ")");
        return;
    }
    // Float stereo at the rate the sounds are made at; SDL converts if the device wants other.
    if (Mix_OpenAudioDevice(48000, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
        TellSilent(std::string("no audio device (") + Mix_GetError() + ")");
        // Undone here because device_ is still false and the destructor will therefore skip it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    device_ = true;
    if (const char* driver = SDL_GetCurrentAudioDriver(); driver && std::strcmp(driver, "dummy") == 0)
        TellSilent("the audio driver is the dummy one");
    Mix_AllocateChannels(0);  // every sound goes through our own mixer
    std::error_code ec;
    std::vector<fs::path> files;
    // The error code keeps a missing folder from throwing; the list just stays empty.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".wav" && it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified; sorting makes the loading order the same everywhere.
    std::sort(files.begin(), files.end());
    if (files.empty()) Log::Warning("sound: no sounds in " + folder);
    for (const fs::path& p : files) {
        // SDL2_mixer reads the file and converts it to the device's format: float stereo.
        Mix_Chunk* chunk = Mix_LoadWAV(p.c_str());
        if (!chunk) {
            Log::Warning("sound: " + p.filename().string() + " cannot be read: " + Mix_GetError());
            continue;
        }
        // alen is in bytes, so 4000 of them make 1000 floats; the copy lets the chunk be freed at
        // once.
        std::vector<float> samples(chunk->alen / sizeof(float));
        std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(float));
        Mix_FreeChunk(chunk);
        ids_[p.stem().string()] = mixer_.AddSound(std::move(samples));
    }
    // Hooked only after loading, so no callback runs while the sounds are being added.
    Mix_HookMusic(&Audio::Callback, this);
    if (!musicName_.empty()) {
        const std::string name = musicName_;
        // Music chosen before the sounds were loaded found no id. The name is cleared first, or
        // SetMusic would see no change and return.
        musicName_.clear();
        SetMusic(name);
    }
}

bool Audio::Start(const std::string& name, float gain, float pan, float pitch) {
    if (paused_ || gain <= 0.f) return false;
    // Counted before the lookup, so a silent run with no ids reports the same names.
    ++counts_[name];
    if (auto it = ids_.find(name); it != ids_.end()) mixer_.Play(it->second, gain, pan, pitch);
    return true;
}

void Audio::Play(const std::string& name, float gain, float pitch) { Start(name, gain, 0.f, pitch); }

void Audio::PlayAt(const std::string& name, Vector2 where, float gain, float pitch) {
    const SoundSpace::Placement p = space_.Place(where, listener_);
    // When the product of the gains is 0, Start drops the sound uncounted.
    Start(name, gain * p.gain, p.pan, pitch);
}

void Audio::SetHearing(float fullScreens, float hearingScreens, float panWidth) {
    fullScreens_ = fullScreens;
    // The hearing distance is never less than the full-volume one. Both reach space_ at the next
    // SetListener.
    hearingScreens_ = std::max(fullScreens, hearingScreens);
    space_.panWidth = panWidth;
}

void Audio::SetListener(Vector2 position, float halfWidth, float halfHeight) {
    listener_ = position;
    space_.halfWidth = halfWidth;
    // With fullScreens_ 1, hearingScreens_ 2.5 and a half height of 15, the distances are 15 and
    // 37.5.
    space_.fullDistance = fullScreens_ * halfHeight;
    space_.hearingDistance = hearingScreens_ * halfHeight;
}

void Audio::SetMusic(const std::string& name) {
    if (name == musicName_) return;
    musicName_ = name;
    auto it = ids_.find(name);
    // An unknown or empty name becomes -1, yet the name is kept, so Open can look it up again.
    mixer_.PlayMusic(it != ids_.end() ? it->second : -1);
}

void Audio::PreviewVolume(Channel channel, int percent) {
    // The other channel keeps its applied value, which may itself be an unsaved preview.
    if (channel == Channel::Effects) SetVolumes(percent, music_);
    else SetVolumes(effects_, percent);
}

void Audio::SetVolumes(int effects, int music) {
    effects_ = std::clamp(effects, 0, 100);
    music_ = std::clamp(music, 0, 100);
    mixer_.SetVolumes(static_cast<float>(std::clamp(effects, 0, 100)) / 100.f,
                      static_cast<float>(std::clamp(music, 0, 100)) / 100.f);
}

void Audio::SetPaused(bool paused) {
    paused_ = paused;
    mixer_.SetPaused(paused);
}

int Audio::SavedVolume(Channel channel) const {
    const char* key = channel == Channel::Effects ? kEffectsKey : kMusicKey;
    const int def = channel == Channel::Effects ? defaultEffects_ : defaultMusic_;
    // Clamped on reading too, so a stored 250 counts as 100.
    return std::clamp(PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key) : def, 0, 100);
}

void Audio::SaveVolume(Channel channel, int percent) {
    PlayerPrefs::SetInt(channel == Channel::Effects ? kEffectsKey : kMusicKey, std::clamp(percent, 0, 100));
    // Applies both channels from the saved values, so an unsaved preview of the other one ends
    // here.
    ApplySavedVolumes();
}

void Audio::SetDefaultVolumes(int effects, int music) {
    // Only stored: they are heard after the next ApplySavedVolumes, and only for a channel with no
    // saved value.
    defaultEffects_ = effects;
    defaultMusic_ = music;
}

void Audio::ApplySavedVolumes() { SetVolumes(SavedVolume(Channel::Effects), SavedVolume(Channel::Music)); }
