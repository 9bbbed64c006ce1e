#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/Scene.h"
#include <cmath>

Animator::Animator(GameObject* owner) : Component(owner) {
    // Cells do not pulse in step: each starts at its own phase, taken from its place in the update
    // list, so a seed replays the same pulses (a heap address differed from run to run).
    entry_ = owner->scene->AddUpdate(this);
    phase_ = static_cast<float>((entry_.index * 37u) % 628u) / 100.f;
}

void Animator::Update() {
    // The pulse is only seen: a scene nothing draws lets it sleep.
    if (!scene().render.looksShown) {
        scene().SetAwake(entry_, false);
        return;
    }
    if (!enabled) {
        transform()->localScale = {1.f, 1.f, 1.f};
        return;
    }
    phase_ += scene().time.deltaTime() * speed * 2.f * Mathf::PI;
    if (phase_ > 2.f * Mathf::PI) phase_ -= 2.f * Mathf::PI;
    float s = std::sin(phase_) * amount;
    transform()->localScale = {1.f + s, 1.f - s, 1.f};
}
