#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

class Component;
class Time;

// Timers by name: call a component's registered method once after t seconds, or first after t and
// then every r seconds. Pending calls of one name stack; they fire even while the owner is hidden.
class TimerService {
public:
    explicit TimerService(Time& time);
    void Add(Component* owner, int method, std::string_view name, float delay, float rate, bool repeating);
    void Cancel(Component* owner, std::string_view name);
    void CancelAll(Component* owner);
    bool IsPending(const Component* owner, std::string_view name) const;
    // Fires every timer that is due, earliest first, ties in the order they were set.
    void Tick();
    size_t Count() const;

private:
    struct Entry {
        double due;
        uint64_t seq;
        Component* owner;
        std::string_view name;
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
