#pragma once
#include "platform/Sequence.h"
#include <vector>

class Time;

// Runs the started sequences of one scene: resumes each whose wait is over, once per frame.
class SequenceScheduler {
public:
    explicit SequenceScheduler(Time& time);
    ~SequenceScheduler();

    SequenceHandle Start(Component* owner, Sequence seq);
    void Stop(SequenceHandle h);
    void StopAll(Component* owner);
    void Tick();
    bool IsRunning(SequenceHandle h) const;
    size_t Count() const;
    static Time* currentTime;  // the clock the awaitables read while a sequence runs

private:
    struct Entry { Component* owner; Sequence::Handle h; SequenceHandle id; bool stopped; bool running; };
    void Resume(size_t i);
    void Compact();
    Time& time_;
    std::vector<Entry> entries_;
    SequenceHandle nextId_ = 1;
    int depth_ = 0;
};
