/*
 * Runs coroutines that pause on a condition and go on in a later tick. An awaitable's
 * await_suspend records in the promise what the coroutine waits for; Tick tests that record and
 * Resume continues the coroutine up to its next wait. From Start on the scheduler owns the frame,
 * and destroys it in Compact or in its own destructor. WaitSeconds and NextFrame read currentTime,
 * which Resume sets just while a coroutine runs, so they belong inside started sequences.
 */
#include "platform/Sequence.h"
#include "platform/SequenceScheduler.h"
#include "platform/Component.h"
#include "platform/Time.h"
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace {
// Free lists by size class of 128 bytes: sequence frames are reused, not reallocated.
constexpr std::size_t kClass = 128;
constexpr std::size_t kClasses = 32;
struct FreeNode { FreeNode* next; };
FreeNode* g_free[kClasses] = {};
}

// Rounds up to whole classes: 300 bytes give c = 3, a block of 384. Sizes above 3968 bytes give c
// = 32 or more and bypass the lists.
void* Sequence::promise_type::operator new(std::size_t size) {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c < kClasses && g_free[c]) {
        FreeNode* n = g_free[c];
        g_free[c] = n->next;
        return n;
    }
    void* p = std::malloc(c < kClasses ? c * kClass : size);
    if (!p) throw std::bad_alloc();
    return p;
}

// The size must be the one operator new was given, so that the block returns to the list of its
// own class.
void Sequence::promise_type::operator delete(void* p, std::size_t size) {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c < kClasses) {
        auto* n = static_cast<FreeNode*>(p);
        n->next = g_free[c];
        g_free[c] = n;
        return;
    }
    std::free(p);
}

void Sequence::promise_type::unhandled_exception() {
    std::fputs("sequence: unhandled exception\n", stderr);
    std::terminate();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

Time* SequenceScheduler::currentTime = nullptr;

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Sequence::Wait::Seconds;
    p.resumeAt = SequenceScheduler::currentTime->time() + seconds;
}

// A wait begun in frame 7 ends in frame 8 at the earliest, even if Tick runs again during frame 7.
void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Sequence::Wait::Frame;
    p.frameAt = SequenceScheduler::currentTime->frameCount();
}

// The coroutine suspends here after await_ready found the predicate false; from now on Tick calls
// it from the promise.
void WaitUntil::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    p.wait = Sequence::Wait::Until;
    p.until = std::move(pred);
}

SequenceScheduler::SequenceScheduler(Time& time) : time_(time) { entries_.reserve(256); }

SequenceScheduler::~SequenceScheduler() {
    for (auto& e : entries_)
        if (e.h) e.h.destroy();
}

// Runs the sequence at once up to its first wait, so the id returned may belong to one that has
// already finished. An empty sequence gives 0.
SequenceHandle SequenceScheduler::Start(Component* owner, Sequence seq) {
    Sequence::Handle h = seq.release();
    if (!h) return 0;
    SequenceHandle id = nextId_++;
    entries_.push_back({owner, h, id, false, false});
    Resume(entries_.size() - 1);
    Compact();
    return id;
}

void SequenceScheduler::Resume(size_t i) {
    // The entry may move while the sequence runs (it can start others): keep the id, not a reference.
    SequenceHandle id = entries_[i].id;
    Sequence::Handle h = entries_[i].h;
    entries_[i].running = true;
    // Resumes nest when a sequence starts another, so the outer clock is put back afterwards.
    Time* saved = currentTime;
    currentTime = &time_;
    ++depth_;
    h.promise().wait = Sequence::Wait::None;
    h.resume();
    --depth_;
    currentTime = saved;
    for (auto& e : entries_)
        if (e.id == id) {
            e.running = false;
            // The frame still exists here: final_suspend keeps a finished coroutine suspended
            // until it is destroyed.
            if (h.done()) e.stopped = true;
            break;
        }
}

void SequenceScheduler::Stop(SequenceHandle id) {
    for (auto& e : entries_)
        if (e.id == id) e.stopped = true;
    Compact();
}

void SequenceScheduler::StopAll(Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.stopped = true;
    Compact();
}

bool SequenceScheduler::IsRunning(SequenceHandle id) const {
    for (auto& e : entries_)
        if (e.id == id) return !e.stopped;
    return false;
}

size_t SequenceScheduler::Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.stopped ? 0 : 1;
    return n;
}

// Shifts the kept entries down in order: with the second of three stopped, the third moves to
// index 1 and the size becomes 2.
void SequenceScheduler::Compact() {
    // A sequence stopped while it runs is destroyed once it has suspended.
    if (depth_ > 0) return;
    size_t w = 0;
    for (size_t r = 0; r < entries_.size(); ++r) {
        if (entries_[r].stopped && !entries_[r].running) {
            entries_[r].h.destroy();
            continue;
        }
        if (w != r) entries_[w] = entries_[r];
        ++w;
    }
    entries_.resize(w);
}

void SequenceScheduler::Tick() {
    // Only sequences that existed when the tick began are resumed; new ones ran up to their first wait.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        auto& e = entries_[i];
        if (e.stopped || e.running) continue;
        auto& p = e.h.promise();
        bool ready = false;
        switch (p.wait) {
            case Sequence::Wait::None: ready = true; break;
            case Sequence::Wait::Seconds: ready = time_.time() >= p.resumeAt - 1e-9; break;
            case Sequence::Wait::Frame: ready = time_.frameCount() > p.frameAt; break;
            case Sequence::Wait::Until: ready = p.until && p.until(); break;
        }
        // Resume may grow entries_ and move its contents, so e must not be used after this call.
        if (ready) Resume(i);
    }
    Compact();
}
