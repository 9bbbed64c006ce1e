/*
 * Decides whether an address may leave the game and, if so, passes it on. Open first asks
 * IsOpenable, which settles web addresses by their text and hands file addresses to IsOwnFile,
 * which looks at the disk. An accepted address goes to the handler if one is set, else to xdg-open
 * if launching is on, else to the log. The settings and the list of opened addresses are shared by
 * the whole program, so SetOwnFolder must come before a file address can pass.
 */
#include "platform/AddressOpener.h"
#include "platform/Log.h"
#include <cctype>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {
bool launching = false;
std::function<bool(const std::string&)> handler;
std::vector<std::string> opened;
std::string ownFolder;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A file address of a file inside the own folder. The path is decoded (%XX), must be absolute
// (file:///..., or file://localhost/...), and is resolved with its links before it is compared,
// so neither ".." nor a link can lead out of the folder.
bool IsOwnFile(const std::string& address) {
    namespace fs = std::filesystem;
    if (ownFolder.empty()) return false;
    std::string rest = address.substr(7);
    // Cuts 9 of the 10 characters, so the slash that makes the path absolute stays.
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return false;
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        // Tests the raw text only: a space in a file name passes when written as %20.
        if (c <= 0x20 || c == 0x7f || c == '?' || c == '#') return false;
        if (c != '%') {
            path += static_cast<char>(c);
            continue;
        }
        // Both digits must lie within the text, so an address ending in "%2" gives -1 and is
        // refused.
        const int hi = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1, lo = hi >= 0 ? HexValue(rest[i + 2]) : -1;
        // A decoded zero byte is refused because it would end the path early when it reaches the
        // system as a C string.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
        // For "%2E", hi is 2 and lo is 14, giving 46, the dot.
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    std::error_code ec;
    const fs::path file = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(file, ec)) return false;
    const fs::path folder = fs::canonical(ownFolder, ec);
    if (ec) return false;
    const fs::path inside = file.lexically_relative(folder);
    // Compares whole path components: seen from /a/b, /a/b/x gives "x" but /a/bc/x gives
    // "../bc/x".
    return !inside.empty() && *inside.begin() != "..";
}

bool Launch(const std::string& address) {
    const char* argv[] = {"xdg-open", address.c_str(), nullptr};
    pid_t pid = 0;
    // The argument array hands the address over as one argument; true means the process started,
    // not that a page appeared.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    // Reaped off the main thread; the browser outlives it.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished child would stay behind as a zombie.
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
    else if (lower.rfind("file://", 0) == 0) return IsOwnFile(address);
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
        Log::Warning("not opening '" + shown + "': only http and https addresses and the game's own pages are opened");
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
    // Reached only on success, and an address that was merely logged counts as one.
    opened.push_back(address);
    return true;
}

void AddressOpener::SetLaunching(bool launch) { launching = launch; }
void AddressOpener::SetOwnFolder(const std::string& folder) { ownFolder = folder; }

std::string AddressOpener::FileAddress(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // Unsigned bytes keep both hex indexes within 0..15: a space, 32, gives 2 and 0, so "%20",
    // which IsOwnFile turns back.
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
void AddressOpener::SetHandler(std::function<bool(const std::string&)> h) { handler = std::move(h); }
const std::vector<std::string>& AddressOpener::Opened() { return opened; }
void AddressOpener::ClearOpened() { opened.clear(); }
