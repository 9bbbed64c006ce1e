#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>

class Component;

// A timed sequence: a C++20 coroutine that runs a step, waits, and goes on.
// Frames come from a small pool so that starting one in play does not touch the heap.
class Sequence {
public:
    enum class Wait { None, Seconds, Frame, Until };
    struct promise_type {
        Wait wait = Wait::None;
        double resumeAt = 0.0;      // for Seconds (scaled time)
        int64_t frameAt = 0;        // for Frame: resume on a later frame
        std::function<bool()> until; // for Until
        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();
    Handle release() { Handle h = h_; h_ = {}; return h; }

private:
    Handle h_{};
};

// Identifies a started sequence; 0 is no sequence.
using SequenceHandle = uint64_t;

// Awaitables available inside a sequence.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
