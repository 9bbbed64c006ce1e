/*
 * Lets a component run its own methods later, by name, and start sequences. A name is resolved
 * once to an index into methods_, and the scene's timers hold that index and come back through
 * CallMethod. Sequences are handed to the scene with the component as their owner.
 */
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include <string>

Component::~Component() {
    // A component that goes away takes its pending calls with it.
    if (timerList_ >= 0) scene().timers.CancelAll(this);
}


// Registering a name again swaps the function but keeps its index, so timers already pending call
// the new one. Entries must never be removed or reordered.
void Component::RegisterMethod(std::string_view name, std::function<void()> fn) {
    for (auto& m : methods_)
        if (m.name == name) { m.fn = std::move(fn); return; }
    methods_.push_back({std::string(name), std::move(fn)});
}

int Component::MethodIndex(std::string_view name) const {
    for (size_t i = 0; i < methods_.size(); ++i)
        if (methods_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Component::CallMethod(int index) {
    if (index >= 0 && index < static_cast<int>(methods_.size())) methods_[index].fn();
}

// A misspelt timer name would otherwise do nothing, silently: it is an error in every build.
int Component::TimerMethod(std::string_view name, const char* call) const {
    int m = MethodIndex(name);
    if (m < 0)
        Log::Error("unknown timer \"" + std::string(name) + "\" in " + call + " on \"" + gameObject->name + "\"");
    return m;
}

void Component::Invoke(std::string_view name, float delay) {
    int m = TimerMethod(name, "Invoke");
    if (m < 0) return;
    scene().timers.Add(this, m, delay, 0.f, false);
}

void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
    int m = TimerMethod(name, "InvokeRepeating");
    if (m < 0) return;
    scene().timers.Add(this, m, delay, rate, true);
}

void Component::CancelInvoke(std::string_view name) {
    int m = TimerMethod(name, "CancelInvoke");
    if (m >= 0) scene().timers.Cancel(this, m);
}
void Component::CancelInvoke() { scene().timers.CancelAll(this); }
bool Component::IsInvoking(std::string_view name) const {
    int m = TimerMethod(name, "IsInvoking");
    return m >= 0 && scene().timers.IsPending(this, m);
}

// Returns 0 when nothing was started.
SequenceHandle Component::StartCoroutine(Sequence seq) {
    // A hidden object runs no sequences.
    if (!gameObject->activeInHierarchy()) return 0;
    // Set before Start, which runs the sequence up to its first wait: a StopAllCoroutines call
    // made in that stretch must already find the flag.
    startedSequences_ = true;
    return scene().sequences.Start(this, std::move(seq));
}
void Component::StopCoroutine(SequenceHandle h) { scene().sequences.Stop(h); }
void Component::StopAllCoroutines() {
    if (startedSequences_) scene().sequences.StopAll(this);
}
