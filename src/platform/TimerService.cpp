#include "platform/TimerService.h"
#include "platform/Component.h"
#include "platform/Time.h"
#include <algorithm>

TimerService::TimerService(Time& time) : time_(time) {
    // Room for a full roster's timers, so a running match never allocates here.
    timers_.reserve(1024);
    heap_.reserve(2048);
    held_.reserve(256);
}

void TimerService::Push(const Due& d) {
    heap_.push_back(d);
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void TimerService::Rearm(const Due& d, float rate) {
    for (size_t i = 0; i < queueCount_; ++i) {
        RateQueue& q = queues_[i];
        if (q.rate != rate) continue;
        // Reclaim the fired front part once it is most of the buffer: no allocation in steady play.
        if (q.head > 64 && q.head * 2 > q.items.size()) {
            q.items.erase(q.items.begin(), q.items.begin() + static_cast<std::ptrdiff_t>(q.head));
            q.head = 0;
        }
        q.items.push_back(d);
        return;
    }
    if (queueCount_ < kRateQueues) {
        RateQueue& q = queues_[queueCount_++];
        q.rate = rate;
        q.items.clear();
        q.items.reserve(1024);
        q.head = 0;
        q.items.push_back(d);
        return;
    }
    Push(d);
}

int TimerService::NextQueue() const {
    int best = -1;
    const Due* next = heap_.empty() ? nullptr : &heap_.front();
    for (size_t i = 0; i < queueCount_; ++i) {
        const RateQueue& q = queues_[i];
        if (q.empty()) continue;
        if (!next || Later{}(*next, q.front())) {
            next = &q.front();
            best = static_cast<int>(i);
        }
    }
    return best;
}

void TimerService::Add(Component* owner, int method, float delay, float rate, bool repeating) {
    if (delay < 0.f) delay = 0.f;
    int32_t slot = free_;
    if (slot >= 0) {
        free_ = timers_[slot].nextOfOwner;
    } else {
        slot = static_cast<int32_t>(timers_.size());
        timers_.push_back({});
    }
    const uint64_t seq = nextSeq_++;
    const int32_t head = owner->timerList_;
    timers_[slot] = {owner, seq, method, rate, repeating, true, -1, head};
    if (head >= 0) timers_[head].prevOfOwner = slot;
    owner->timerList_ = slot;
    ++live_;
    const Due d{time_.time() + delay, seq, slot};
    // A method that schedules itself again without delay runs once a frame, not in an endless loop.
    if (ticking_) held_.push_back(d);
    else Push(d);
}

void TimerService::Free(int32_t slot) {
    Timer& t = timers_[slot];
    if (t.prevOfOwner >= 0) timers_[t.prevOfOwner].nextOfOwner = t.nextOfOwner;
    else t.owner->timerList_ = t.nextOfOwner;
    if (t.nextOfOwner >= 0) timers_[t.nextOfOwner].prevOfOwner = t.prevOfOwner;
    t.live = false;
    t.owner = nullptr;
    t.nextOfOwner = free_;
    free_ = slot;
    --live_;
}

void TimerService::Cancel(Component* owner, int method) {
    for (int32_t i = owner->timerList_; i >= 0;) {
        const int32_t next = timers_[i].nextOfOwner;
        if (timers_[i].method == method) Free(i);
        i = next;
    }
}

void TimerService::CancelAll(Component* owner) {
    while (owner->timerList_ >= 0) Free(owner->timerList_);
}

bool TimerService::IsPending(const Component* owner, int method) const {
    for (int32_t i = owner->timerList_; i >= 0; i = timers_[i].nextOfOwner)
        if (timers_[i].method == method) return true;
    return false;
}

void TimerService::DropStale() {
    heap_.erase(std::remove_if(heap_.begin(), heap_.end(), [this](const Due& d) { return !Current(d); }),
                heap_.end());
    std::make_heap(heap_.begin(), heap_.end(), Later{});
}

void TimerService::Tick() {
    const double now = time_.time() + 1e-9;
    ticking_ = true;
    // Fire one due timer at a time, earliest of the heap and the queues: a fired method may add or
    // cancel timers.
    for (;;) {
        const int qi = NextQueue();
        Due d;
        if (qi >= 0) {
            RateQueue& q = queues_[static_cast<size_t>(qi)];
            if (q.front().due > now) break;
            d = q.front();
            ++q.head;
        } else {
            if (heap_.empty() || heap_.front().due > now) break;
            std::pop_heap(heap_.begin(), heap_.end(), Later{});
            d = heap_.back();
            heap_.pop_back();
        }
        if (!Current(d)) continue;  // cancelled since it was set
        Timer& t = timers_[d.slot];
        Component* owner = t.owner;
        const int method = t.method;
        if (t.repeating && t.rate > 0.f) {
            d.due += t.rate;
            d.seq = t.seq = nextSeq_++;
            Rearm(d, t.rate);
        } else {
            Free(d.slot);
        }
        owner->CallMethod(method);
    }
    ticking_ = false;
    for (const Due& d : held_) Push(d);
    held_.clear();
    // Cancelled calls far in the future would pile up: sweep them once they outnumber the live ones.
    if (heap_.size() > 2 * live_ + 64) DropStale();
}
