#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class Component;
class Time;

// Timers by name: call a component's registered method once after t seconds, or first after t and
// then every r seconds. Pending calls of one name stack; they fire even while the owner is hidden.
class TimerService {
public:
    explicit TimerService(Time& time);
    // A timer is known by its owner and the index of the owner's registered method.
    void Add(Component* owner, int method, float delay, float rate, bool repeating);
    void Cancel(Component* owner, int method);
    void CancelAll(Component* owner);
    bool IsPending(const Component* owner, int method) const;
    // Fires every timer that is due, earliest first, ties in the order they were set.
    void Tick();
    size_t Count() const;

private:
    struct Entry {
        double due;
        uint64_t seq;
        Component* owner;
        int method;
        float rate;
        bool repeating;
        bool alive;
        bool held;  // set while timers fire: waits for the next frame even when due at once
    };
    Time& time_;
    std::vector<Entry> entries_;
    uint64_t nextSeq_ = 0;
    bool ticking_ = false;
};
