#include "platform/ParticleSystem.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/Scene.h"
#include <algorithm>
#include <cmath>

namespace {
uint32_t g_seedCounter = 0x9E3779B9u;
}

ParticleSystem::ParticleSystem(GameObject* owner) : Component(owner) {
    g_seedCounter = g_seedCounter * 1664525u + 1013904223u;
    rng_ = g_seedCounter | 1u;
    owner->scene->render.particles.push_back(this);
    entry_ = owner->scene->AddUpdate(this);
}

void ParticleSystem::SyncAwake() {
    // Update has work only while the effect emits or shows particles; otherwise the frame loop
    // passes it by (Play wakes it).
    scene().SetAwake(entry_, emitting_ || used_ > 0);
}

ParticleSystem::~ParticleSystem() {
    auto& v = gameObject->scene->render.particles;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

float ParticleSystem::Next01() {
    // xorshift32: cheap and good enough for sparks.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return (rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    elapsed_ = 0.f;
    emitAcc_ = 0.f;
    Emit(burstCount);
    SyncAwake();
}

void ParticleSystem::Stop() {
    emitting_ = false;
    playing_ = aliveCount() > 0;
    SyncAwake();
}

void ParticleSystem::Clear() {
    for (int i = 0; i < used_; ++i) particles_[i].alive = false;
    used_ = 0;
    playing_ = emitting_;
    SyncAwake();
}

int ParticleSystem::aliveCount() const {
    int n = 0;
    for (int i = 0; i < used_; ++i) n += particles_[i].alive ? 1 : 0;
    return n;
}

void ParticleSystem::OnDisable() {
    // A hidden effect does not resume half-way when shown again.
    emitting_ = false;
    playing_ = false;
    for (int i = 0; i < used_; ++i) particles_[i].alive = false;
    used_ = 0;
    SyncAwake();
}

void ParticleSystem::Emit(int n) {
    if (n <= 0) return;
    // Size and speed follow the object's scale, so an effect on a big cell is big.
    Vector3 ls = transform()->lossyScale();
    float scale = std::max(std::fabs(ls.x), std::fabs(ls.y));
    Vector2 origin = worldSpace ? transform()->position().xy() : Vector2{};
    for (int i = 0; i < kMax && n > 0; ++i) {
        Particle& p = particles_[i];
        if (p.alive) continue;
        float a = Next01() * 2.f * Mathf::PI;
        float speed = startSpeed * scale * (0.6f + 0.4f * Next01());
        p.pos = origin;
        p.vel = {std::cos(a) * speed, std::sin(a) * speed};
        p.age = 0.f;
        p.life = std::max(startLifetime * (0.75f + 0.25f * Next01()), 1e-3f);
        p.size = startSize * scale;
        p.rot = randomStartRotation ? Next01() * 2.f * Mathf::PI : startRotation;
        p.color = startColor;
        p.alive = true;
        if (i >= used_) used_ = i + 1;
        --n;
    }
}

void ParticleSystem::Update() {
    // An effect that has finished and shows nothing has no work until it plays again (most of a
    // big roster's effects at any moment).
    if (!emitting_ && used_ == 0) {
        playing_ = false;
        SyncAwake();
        return;
    }
    float dt = scene().time.deltaTime();
    if (emitting_) {
        elapsed_ += dt;
        if (elapsed_ >= duration) {
            if (loop && duration > 0.f) {
                elapsed_ = std::fmod(elapsed_, duration);
                Emit(burstCount);  // each cycle of a looping effect starts with its burst
            } else {
                emitting_ = false;
            }
        }
        if (emitting_ && rateOverTime > 0.f) {
            emitAcc_ += rateOverTime * dt;
            int n = static_cast<int>(emitAcc_);
            emitAcc_ -= n;
            Emit(n);
        }
    }
    int last = 0;  // one past the last particle still alive
    for (int i = 0; i < used_; ++i) {
        Particle& p = particles_[i];
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) { p.alive = false; continue; }
        p.vel.y -= gravity * dt;
        p.pos += p.vel * dt;
        if (rotationOverLifetime) p.rot += rotationSpeed * dt;
        last = i + 1;
    }
    used_ = last;
    playing_ = emitting_ || last > 0;
    SyncAwake();
}
