/*
 * Sends each line to a bounded memory copy, to standard error unless quiet, and to the listener if
 * one is set.
 */
#include "platform/Log.h"
#include <cstdio>

namespace {
bool g_quiet = false;
std::string g_captured;
Log::Listener g_listener = nullptr;
}

void Log::Write(Level level, const std::string& msg) {
    const char* tag = level == Level::Info ? "info" : level == Level::Warning ? "warning" : "error";
    // Checked before appending, so the line that crosses 1 MiB is kept whole and later ones are
    // left out until Clear.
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
void Log::Clear() { g_captured.clear(); }
