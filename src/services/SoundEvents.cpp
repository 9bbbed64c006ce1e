#include "services/SoundEvents.h"
#include "cells/PlayerController.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include <algorithm>

namespace {
// What other cells do is heard a little under what the player's own cell does.
constexpr float kOthers = 0.6f;
}  // namespace

SoundEvents::SoundEvents(Audio& audio, const Time& time, Settings settings) : audio_(audio), time_(time), s_(settings) {
    MatchListener::Add(this);
    InterfaceEvents::Add(this);
}

SoundEvents::~SoundEvents() {
    MatchListener::Remove(this);
    InterfaceEvents::Remove(this);
}

bool SoundEvents::Local(const PlayerController& cell) { return cell.playerType == PlayerType::Player; }

void SoundEvents::At(const char* name, const PlayerController& cell, float gain, float pitch) {
    // The camera follows the player's cell: its sounds are in the middle, whatever the camera's
    // lag (or its jump to a new life).
    if (Local(cell)) return audio_.Play(name, gain, pitch);
    const Vector3 p = cell.transform()->position();
    audio_.PlayAt(name, {p.x, p.y}, gain * kOthers, pitch);
}

void SoundEvents::Update(const Camera& camera, bool inMatch) {
    const Vector3 p = camera.gameObject->transform.position();
    audio_.SetListener({p.x, p.y}, camera.orthographicSize * camera.aspect, camera.orthographicSize);
    audio_.SetMusic(inMatch ? "music_match" : "music_menu");
    audio_.SetDucked(adShown_);
}

float SoundEvents::FoodPitch(int32_t mass) const {
    const float x = std::clamp(static_cast<float>(mass) / static_cast<float>(std::max(1, s_.foodPitchMass)), 0.f, 1.f);
    return s_.foodPitchHigh + (s_.foodPitchLow - s_.foodPitchHigh) * x;
}

void SoundEvents::OnItemTaken(const PlayerController& cell, Item item) {
    // Only the player's own pellets: a whole arena of bots grazing would be a hiss.
    if (!Local(cell) || item == Item::GhostBonus) return;
    const double now = time_.realtimeSinceStartup();
    if (item == Item::Food && now - lastFood_ < s_.foodInterval) return;
    lastFood_ = now;
    At("food", cell, item == Item::MegaFood ? 1.f : 0.7f, FoodPitch(cell.currentMass) * (item == Item::MegaFood ? 0.8f : 1.f));
}

void SoundEvents::OnKill(const PlayerController& eater, const PlayerController& eaten, int32_t, int32_t, CharacterType,
                         CharacterType) {
    if (Local(eaten)) return;  // the death has its own sound
    At("eat_cell", eater);
}

void SoundEvents::OnCellDied(const PlayerController& cell) {
    if (Local(cell)) audio_.Play("eaten");
}

void SoundEvents::OnBoost(const PlayerController& cell) { At("boost", cell); }
void SoundEvents::OnBombThrown(const PlayerController& cell) { At("bomb_throw", cell); }
void SoundEvents::OnBombHitGhost(const PlayerController& ghost) { At("bomb_hit", ghost); }
void SoundEvents::OnGhostForm(const PlayerController& cell) { At("ghost_on", cell); }
void SoundEvents::OnGhostBlink(const PlayerController& cell) { At("ghost_blink", cell, 0.8f); }

void SoundEvents::OnShield(const PlayerController& cell) {
    // Bots come back with a shield all the time; only the player's is worth a chime.
    if (Local(cell)) At("shield", cell);
}

void SoundEvents::OnKillNotification() { audio_.Play("kill_notice"); }

void SoundEvents::OnCountdown(Countdown which, int32_t) {
    audio_.Play(which == Countdown::Break ? "break_tick" : "closing_tick");
}

void SoundEvents::OnSafeAreaStageBegun(int32_t) { audio_.Play("zone_warning"); }
void SoundEvents::OnSafeAreaShrinking(int32_t) { audio_.Play("zone_shrink"); }
void SoundEvents::OnLevelUp(int32_t) { audio_.Play("level_up"); }
void SoundEvents::OnCoinsPaid(int32_t) { audio_.Play("coins"); }
void SoundEvents::OnDailyBonusCollected(int32_t) { audio_.Play("daily_bonus"); }
void SoundEvents::OnSpinWheelTick() { audio_.Play("wheel_tick"); }
void SoundEvents::OnSpinWheelPrize(bool, int32_t) { audio_.Play("wheel_prize"); }
void SoundEvents::OnAdRewarded(int) { audio_.Play("ad_reward"); }

void SoundEvents::OnButtonClicked(const Button&) { audio_.Play("button"); }
void SoundEvents::OnPanelSlide(bool) { audio_.Play("panel_slide", 0.8f); }

void SoundEvents::OnAdOverlay(bool, bool shown) {
    adShown_ = shown;
    audio_.SetDucked(shown);
    if (shown) audio_.Play("ad_open");
}
