/*
 * Plays a burst while its object is enabled, polling every 0.1 s until it ends or 3 s pass. It
 * then hangs itself back on the cell with its pose reset and switches itself off, ready for the
 * next death.
 */
#include "cells/DeathParticle.h"
#include "cells/PlayerController.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"

DeathParticle::DeathParticle(GameObject* owner) : Component(owner) {}

void DeathParticle::OnEnable() {
    if (player && particle) StartCoroutine(Play());
}

Sequence DeathParticle::Play() {
    float elapsed = 0.f;
    particle->Play();
    while (particle->isPlaying() && elapsed < 3.f) {
        co_await WaitSeconds{0.1f};
        elapsed += 0.1f;
    }
    particle->Stop();
    transform()->SetParent(player->characterTransform, false);
    transform()->localPosition = {0.f, 0.f, 0.f};
    transform()->SetLocalEulerAngles({0.f, 0.f, 0.f});
    transform()->localScale = {8.f, 8.f, 8.f};
    gameObject->SetActive(false);
}
