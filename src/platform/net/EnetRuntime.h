#pragma once
#include <chrono>
#include <functional>

struct _ENetHost;

// ENet's global start-up and clean-up, once for all hosts of the process: each host holds one.
class EnetRuntime {
public:
    EnetRuntime();
    ~EnetRuntime();
    EnetRuntime(const EnetRuntime&) = delete;
    EnetRuntime& operator=(const EnetRuntime&) = delete;
    bool ok() const { return ok_; }

    // Services a host until the deadline, never waiting past it (waits are whole milliseconds
    // rounded down), handing each event to `handle` (an ENetEvent*). Everything already received
    // is handled before the clock is read again; what is queued is flushed at the deadline.
    static void ServiceUntil(_ENetHost* host, std::chrono::steady_clock::time_point deadline,
                             const std::function<void(const void* event)>& handle);

private:
    bool ok_ = false;
};
