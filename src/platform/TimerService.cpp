#include "platform/TimerService.h"
#include "platform/Component.h"
#include "platform/Time.h"
#include <algorithm>

TimerService::TimerService(Time& time) : time_(time) { entries_.reserve(1024); }

void TimerService::Add(Component* owner, int method, float delay, float rate, bool repeating) {
    if (delay < 0.f) delay = 0.f;
    // A method that schedules itself again without delay runs once a frame, not in an endless loop.
    entries_.push_back({time_.time() + delay, nextSeq_++, owner, method, rate, repeating, true, ticking_});
}

void TimerService::Cancel(Component* owner, int method) {
    for (auto& e : entries_)
        if (e.owner == owner && e.method == method) e.alive = false;
}

void TimerService::CancelAll(Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.alive = false;
}

bool TimerService::IsPending(const Component* owner, int method) const {
    for (auto& e : entries_)
        if (e.alive && e.owner == owner && e.method == method) return true;
    return false;
}

size_t TimerService::Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.alive ? 1 : 0;
    return n;
}

void TimerService::Tick() {
    const double now = time_.time() + 1e-9;
    ticking_ = true;
    // Fire one due timer at a time: a fired method may add or cancel timers.
    for (;;) {
        int best = -1;
        for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
            const Entry& e = entries_[i];
            if (!e.alive || e.held || e.due > now) continue;
            if (best < 0 || e.due < entries_[best].due ||
                (e.due == entries_[best].due && e.seq < entries_[best].seq))
                best = i;
        }
        if (best < 0) break;
        Entry& e = entries_[best];
        Component* owner = e.owner;
        int method = e.method;
        if (e.repeating && e.rate > 0.f) {
            e.due += e.rate;
            e.seq = nextSeq_++;
        } else {
            e.alive = false;
        }
        owner->CallMethod(method);
    }
    ticking_ = false;
    for (auto& e : entries_) e.held = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.alive; }),
                   entries_.end());
}
