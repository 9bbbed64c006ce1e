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
