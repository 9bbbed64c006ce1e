#pragma once
#include "game/MatchListener.h"
#include "platform/ui/InterfaceEvents.h"

class Audio;
class Camera;
class Time;

// Turns what happens in the game into sounds: the match's events and the interface's, each in one
// place here. Sounds of the arena come from where they happen; the local cell's own are always
// heard. Frequent ones are spaced out. It only plays sounds: it reads the game, never changes it,
// and draws no random numbers, so a run plays the same with or without it.
class SoundEvents : public MatchListener, public InterfaceEvents {
public:
    struct Settings {
        float foodInterval = 0.07f;  // seconds at least between two food sounds
        float foodPitchHigh = 1.3f, foodPitchLow = 0.7f;
        int32_t foodPitchMass = 4000;  // mass at which the food sound is lowest
    };
    SoundEvents(Audio& audio, const Time& time, Settings settings);
    ~SoundEvents() override;
    SoundEvents(const SoundEvents&) = delete;
    SoundEvents& operator=(const SoundEvents&) = delete;

    // Once a frame: the camera for the stereo field, the music of the screen, the duck under ads.
    void Update(const Camera& camera, bool inMatch);
    // The food sound's pitch for a cell of `mass`: high for a new cell, falling as it grows.
    float FoodPitch(int32_t mass) const;

    void OnKill(const PlayerController& eater, const PlayerController& eaten, int32_t eaterMass, int32_t eatenMass,
                CharacterType eaterForm, CharacterType eatenForm) override;
    void OnCellDied(const PlayerController& cell) override;
    void OnBoost(const PlayerController& cell) override;
    void OnBombThrown(const PlayerController& cell) override;
    void OnBombHitGhost(const PlayerController& ghost) override;
    void OnGhostForm(const PlayerController& cell) override;
    void OnGhostBlink(const PlayerController& cell) override;
    void OnShield(const PlayerController& cell) override;
    void OnItemTaken(const PlayerController& cell, Item item) override;
    void OnKillNotification() override;
    void OnCountdown(Countdown which, int32_t secondsLeft) override;
    void OnSafeAreaStageBegun(int32_t stage) override;
    void OnSafeAreaShrinking(int32_t stage) override;
    void OnLevelUp(int32_t level) override;
    void OnCoinsPaid(int32_t coins) override;
    void OnDailyBonusCollected(int32_t coins) override;
    void OnSpinWheelTick() override;
    void OnSpinWheelPrize(bool xp, int32_t amount) override;
    void OnAdRewarded(int videoAdType) override;

    void OnButtonClicked(const Button& button) override;
    void OnPanelSlide(bool in) override;
    void OnAdOverlay(bool rewarded, bool shown) override;

private:
    void At(const char* name, const PlayerController& cell, float gain = 1.f, float pitch = 1.f);
    static bool Local(const PlayerController& cell);

    Audio& audio_;
    const Time& time_;
    Settings s_;
    double lastFood_ = -1e9;
    bool adShown_ = false;
};
