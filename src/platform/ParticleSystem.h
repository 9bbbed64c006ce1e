#pragma once
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/UpdateEntry.h"
#include "platform/Vector2.h"
#include <array>
#include <cstdint>
#include <string>

// A small particle effect: bursts or a steady rate of sprites flying out from the object.
// Particles live in a fixed pool; simulation runs in Update (registered on construction).
class ParticleSystem : public Component {
public:
    explicit ParticleSystem(GameObject* owner);
    ~ParticleSystem() override;

    // Main module.
    float duration = 1.f;
    bool loop = false;
    float startLifetime = 1.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor{1, 1, 1, 1};
    float startRotation = 0.f;         // radians
    bool randomStartRotation = false;  // 0 to 2 pi when set
    bool rotationOverLifetime = false;
    float rotationSpeed = 1.f;         // radians per second when on
    float gravity = 0.f;
    bool worldSpace = true;
    // Emission.
    int burstCount = 20;
    float rateOverTime = 0.f;
    // Look.
    std::string sprite = "particle";
    std::string material;  // "" or "additive"
    bool fadeOut = true;
    bool shrink = true;
    int sortingOrder = 50;
    // Set by game code: when true, particles are clipped to the sprite mask on this object's parent.
    bool maskedBySprite = false;

    void Play();
    void Stop();
    void Clear();
    bool isPlaying() const { return playing_; }
    int aliveCount() const;
    void Update() override;
    void OnDisable() override;

    struct Particle { Vector2 pos; Vector2 vel; float age; float life; float size; float rot; Color color; bool alive; };
    static constexpr int kMax = 64;
    const std::array<Particle, kMax>& particles() const { return particles_; }

private:
    void Emit(int n);
    void SyncAwake();
    float Next01();  // the effect's own generator, so effects never shift the game's random sequence
    bool playing_ = false;
    bool emitting_ = false;
    uint32_t rng_ = 0;
    float elapsed_ = 0.f;
    float emitAcc_ = 0.f;
    // Every particle from this slot on is dead, so the pool's loops stop here (new particles take
    // the first free slots, so the live ones stay at the front).
    int used_ = 0;
    UpdateEntry entry_;  // in the scene's update list
    std::array<Particle, kMax> particles_{};
};
