/*
 * Moves an unreadable saved file and its SQLite journals aside under a free, time-stamped name.
 * MoveAside asks FreeName for the name, then renames the file first and its journals after it.
 */
#include "platform/DamagedFile.h"
#include <chrono>
#include <ctime>
#include <string>

namespace fs = std::filesystem;

namespace {
std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
}  // namespace

fs::path DamagedFile::WithSuffix(const fs::path& p, const char* suffix) {
    fs::path r = p;
    r += suffix;
    return r;
}

fs::path DamagedFile::FreeName(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + TimeStamp();
    std::error_code ec;
    // A second copy within the same second gets "-2", the next "-3".
    for (int n = 1;; ++n) {
        fs::path target = n == 1 ? base : base + "-" + std::to_string(n);
        // symlink_status does not follow links, so a dangling link also counts as taken.
        bool taken = fs::exists(fs::symlink_status(target, ec));
        for (const char* side : kSideFiles) taken = taken || fs::exists(fs::symlink_status(WithSuffix(target, side), ec));
        if (!taken) return target;
    }
}

bool DamagedFile::MoveAside(const fs::path& file, fs::path& target) {
    target = FreeName(file);
    std::error_code ec;
    fs::rename(file, target, ec);
    // Nothing has moved yet, so the journals stay with their database.
    if (ec) return false;
    for (const char* side : kSideFiles) {
        const fs::path from = WithSuffix(file, side);
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, WithSuffix(target, side), ec);
        // Also false when a journal can be neither moved nor deleted, though the main file has
        // moved by then.
        if (ec && !fs::remove(from, ec)) return false;
    }
    return true;
}
