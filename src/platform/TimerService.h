#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class Component;
class Time;

// Timers by name: call a component's registered method once after t seconds, or first after t and
// then every r seconds. Pending calls of one name stack; they fire even while the owner is hidden.
// Due calls wait in a binary heap ordered by (due time, scheduling order); a cancelled call stays
// in the heap until it surfaces and is skipped, so cancelling never searches the heap. A repeating
// timer, once it has fired, waits in a queue of the timers of its rate instead: they are set again
// in the order they fire, each one rate later, so such a queue is already in firing order and
// costs nothing to keep (a roster of bots has a few rates and thousands of such timers).
class TimerService {
public:
    explicit TimerService(Time& time);
    // A timer is known by its owner and the index of the owner's registered method.
    void Add(Component* owner, int method, float delay, float rate, bool repeating);
    void Cancel(Component* owner, int method);
    void CancelAll(Component* owner);
    bool IsPending(const Component* owner, int method) const;
    // Fires every timer that is due, earliest first, ties in the order they were set. A repeating
    // timer is set again (behind the ones set before) each time it fires.
    void Tick();
    size_t Count() const { return live_; }

private:
    // One pending timer. Slots are reused; the slot's sequence number tells which heap item is
    // its current one, so items of a cancelled or reused slot are recognised as stale.
    struct Timer {
        Component* owner;
        uint64_t seq;
        int method;
        float rate;
        bool repeating;
        bool live;
        int32_t prevOfOwner, nextOfOwner;  // the owner's list; nextOfOwner also chains free slots
    };
    struct Due {
        double due;
        uint64_t seq;
        int32_t slot;
    };
    // A type, not a function pointer, so that the heap's comparisons are inlined.
    struct Later {
        bool operator()(const Due& a, const Due& b) const { return a.due > b.due || (a.due == b.due && a.seq > b.seq); }
    };
    // The repeating timers of one rate, in firing order, from `head` on.
    struct RateQueue {
        float rate = 0.f;
        std::vector<Due> items;
        size_t head = 0;
        bool empty() const { return head == items.size(); }
        const Due& front() const { return items[head]; }
    };
    static constexpr size_t kRateQueues = 8;
    bool Current(const Due& d) const { return timers_[d.slot].live && timers_[d.slot].seq == d.seq; }
    void Push(const Due& d);
    // Sets a fired repeating timer again, in its rate's queue (the heap when all queues are taken).
    void Rearm(const Due& d, float rate);
    // The queue whose front fires next, or -1 when the heap's does (or nothing waits).
    int NextQueue() const;
    void Free(int32_t slot);
    void DropStale();

    Time& time_;
    std::vector<Timer> timers_;
    std::vector<Due> heap_;
    std::array<RateQueue, kRateQueues> queues_;
    size_t queueCount_ = 0;
    std::vector<Due> held_;  // set while timers fire: they wait for the next frame even when due at once
    int32_t free_ = -1;
    size_t live_ = 0;
    uint64_t nextSeq_ = 0;
    bool ticking_ = false;
};
