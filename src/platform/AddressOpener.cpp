/*
 * Filters an address, then passes it to one of three outlets: the replacement handler if one is
 * set, else the browser if launching is on, else the log. An address joins the opened list only
 * after its outlet succeeds, and logging always counts as success. The switch, handler and list
 * are process-wide and unlocked, so calls belong on one thread.
 */
#include "platform/AddressOpener.h"
#include "platform/Log.h"
#include <cctype>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {
bool launching = false;
std::function<bool(const std::string&)> handler;
std::vector<std::string> opened;

bool Launch(const std::string& address) {
    const char* argv[] = {"xdg-open", address.c_str(), nullptr};
    pid_t pid = 0;
    // Success means only that xdg-open started; its exit status is collected later and dropped.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    // Reaped off the main thread; the browser outlives it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
}  // namespace

bool AddressOpener::IsOpenable(const std::string& address) {
    std::string lower;
    for (char c : address.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t rest = 0;
    if (lower.rfind("https://", 0) == 0) rest = 8;
    else if (lower.rfind("http://", 0) == 0) rest = 7;
    else return false;
    if (address.size() <= rest || address[rest] == '/') return false;  // no host
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool AddressOpener::Open(const std::string& address) {
    if (!IsOpenable(address)) {
        std::string shown = address.substr(0, 200);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';  // one log line, whatever it holds
        Log::Warning("not opening '" + shown + "': only http and https addresses are opened");
        return false;
    }
    bool ok = true;
    if (handler) ok = handler(address);
    else if (launching) ok = Launch(address);
    else Log::Info("open address: " + address);
    if (!ok) {
        Log::Warning("could not open " + address);
        return false;
    }
    opened.push_back(address);
    return true;
}

void AddressOpener::SetLaunching(bool launch) { launching = launch; }
void AddressOpener::SetHandler(std::function<bool(const std::string&)> h) { handler = std::move(h); }
const std::vector<std::string>& AddressOpener::Opened() { return opened; }
void AddressOpener::ClearOpened() { opened.clear(); }
