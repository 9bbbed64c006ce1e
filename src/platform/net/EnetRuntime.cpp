/*
 * Counts the process's holders of ENet under one lock: the first starts the library and the last
 * shuts it down. ServiceUntil is separate from that count; it runs a host's event loop and calls
 * the handler on the caller's thread.
 */
#include "platform/net/EnetRuntime.h"
#include <enet/enet.h>
#include <mutex>

namespace {
std::mutex gLock;
int gUsers = 0;
bool gStarted = false;
}

EnetRuntime::EnetRuntime() {
    std::lock_guard<std::mutex> lock(gLock);
    // A failed start is not tried again until the count has gone back to zero.
    if (gUsers == 0) gStarted = enet_initialize() == 0;
    ++gUsers;
    ok_ = gStarted;
}

EnetRuntime::~EnetRuntime() {
    std::lock_guard<std::mutex> lock(gLock);
    if (--gUsers == 0 && gStarted) {
        enet_deinitialize();
        gStarted = false;
    }
}

void EnetRuntime::ServiceUntil(ENetHost* host, std::chrono::steady_clock::time_point deadline,
                               const std::function<void(const void* event)>& handle) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const auto wait = static_cast<enet_uint32>(left > 0 ? left : 0);
        ENetEvent event;
        const int got = enet_host_service(host, &event, wait);
        if (got > 0) {
            handle(&event);
            while (enet_host_check_events(host, &event) > 0) handle(&event);
        } else if (got < 0 || wait == 0) {
            return;
        }
        if (Clock::now() >= deadline) {
            // Sends what the handler queued during this pass now, not at the next service call.
            enet_host_flush(host);
            return;
        }
    }
}
