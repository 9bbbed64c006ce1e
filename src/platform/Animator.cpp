#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/Scene.h"
#include <cmath>

Animator::Animator(GameObject* owner) : Component(owner) {
    owner->scene->AddUpdate(this);
    phase_ = static_cast<float>(reinterpret_cast<uintptr_t>(owner) % 628) / 100.f;  // cells do not pulse in step
}

void Animator::Update() {
    if (!enabled) {
        transform()->localScale = {1.f, 1.f, 1.f};
        return;
    }
    phase_ += scene().time.deltaTime() * speed * 2.f * Mathf::PI;
    if (phase_ > 2.f * Mathf::PI) phase_ -= 2.f * Mathf::PI;
    float s = std::sin(phase_) * amount;
    transform()->localScale = {1.f + s, 1.f - s, 1.f};
}
