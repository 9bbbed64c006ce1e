#include "platform/Log.h"
#include <cstdio>
#include <mutex>

namespace {
bool g_quiet = false;
std::string g_captured;
Log::Listener g_listener = nullptr;
// Lines come from the main thread, and now and then from a download's worker (a file it could
// not write): one line at a time.
std::mutex g_mutex;
}

void Log::Write(Level level, const std::string& msg) {
    const char* tag = level == Level::Info ? "info" : level == Level::Warning ? "warning" : "error";
    std::lock_guard lock(g_mutex);
    if (g_captured.size() < (1u << 20)) {
        g_captured += tag;
        g_captured += ": ";
        g_captured += msg;
        g_captured += '\n';
    }
    if (!g_quiet) std::fprintf(stderr, "gleamio %s: %s\n", tag, msg.c_str());
    if (g_listener) g_listener(level, msg);
}

void Log::SetQuiet(bool q) { g_quiet = q; }
void Log::SetListener(Listener listener) { g_listener = listener; }
const std::string& Log::Captured() { return g_captured; }
void Log::Clear() {
    std::lock_guard lock(g_mutex);
    g_captured.clear();
}
