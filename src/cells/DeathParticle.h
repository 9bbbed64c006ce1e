#pragma once
#include "platform/Component.h"
#include <vector>

class ParticleSystem;
class PlayerController;

// The burst shown where a cell died; it lives apart from its hidden cell for up to 3 s.
class DeathParticle : public Component {
public:
    explicit DeathParticle(GameObject* owner);
    PlayerController* player = nullptr;
    ParticleSystem* particle = nullptr;
    std::vector<ParticleSystem*> effects;  // the burst and every effect beneath it
    void OnEnable() override;
private:
    Sequence Play();
};
