#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include <cassert>
#include <cstdio>

Component::~Component() = default;

Transform* Component::transform() const { return &gameObject->transform; }
Scene& Component::scene() const { return *gameObject->scene; }
bool Component::isActiveAndEnabled() const { return gameObject->activeInHierarchy(); }

void Component::RegisterMethod(std::string_view name, std::function<void()> fn) {
    for (auto& m : methods_)
        if (m.name == name) { m.fn = std::move(fn); return; }
    methods_.push_back({name, std::move(fn)});
}

int Component::MethodIndex(std::string_view name) const {
    for (size_t i = 0; i < methods_.size(); ++i)
        if (methods_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Component::CallMethod(int index) {
    if (index >= 0 && index < static_cast<int>(methods_.size())) methods_[index].fn();
}

void Component::Invoke(std::string_view name, float delay) {
    int m = MethodIndex(name);
    assert(m >= 0 && "Invoke of an unregistered method");
    if (m < 0) { std::fprintf(stderr, "Invoke: no method %.*s\n", int(name.size()), name.data()); return; }
    scene().timers.Add(this, m, methods_[m].name, delay, 0.f, false);
}

void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
    int m = MethodIndex(name);
    assert(m >= 0 && "InvokeRepeating of an unregistered method");
    if (m < 0) return;
    scene().timers.Add(this, m, methods_[m].name, delay, rate, true);
}

void Component::CancelInvoke(std::string_view name) { scene().timers.Cancel(this, name); }
void Component::CancelInvoke() { scene().timers.CancelAll(this); }
bool Component::IsInvoking(std::string_view name) const { return gameObject->scene->timers.IsPending(this, name); }

SequenceHandle Component::StartCoroutine(Sequence seq) {
    // A hidden object runs no sequences.
    if (!gameObject->activeInHierarchy()) return 0;
    return scene().sequences.Start(this, std::move(seq));
}
void Component::StopCoroutine(SequenceHandle h) { scene().sequences.Stop(h); }
void Component::StopAllCoroutines() { scene().sequences.StopAll(this); }
