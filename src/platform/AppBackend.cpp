/*
 * Runs each check on its own thread, which reports the status fixed at construction. Threads
 * collect in workers_ until Wait joins them, and the destructor waits too because each thread uses
 * this object.
 */
#include "platform/AppBackend.h"
#include <array>
#include <utility>

namespace {
const std::array<std::pair<AppBackend::DependencyStatus, const char*>, 8> kNames{{
    {AppBackend::DependencyStatus::Available, "Available"},
    {AppBackend::DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {AppBackend::DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {AppBackend::DependencyStatus::UnavilableMissing, "UnavilableMissing"},
    {AppBackend::DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {AppBackend::DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {AppBackend::DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {AppBackend::DependencyStatus::UnavailableOther, "UnavailableOther"},
}};
}

AppBackend::~AppBackend() { Wait(); }

void AppBackend::CheckAndFixDependenciesAsync(Callback done) {
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([this, done = std::move(done)] {
        // Set before the callback runs, so a callback told "Available" already finds the default
        // app.
        if (status_ == DependencyStatus::Available) ready_.store(true);
        if (done) done(status_);
    });
}

void AppBackend::Wait() {
    // The list is swapped out under the lock but joined after its release; otherwise a callback
    // starting another check would block on the mutex while Wait blocked on that callback.
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
}

std::string AppBackend::StatusName(DependencyStatus s) {
    for (const auto& [status, name] : kNames)
        if (status == s) return name;
    return "UnavailableOther";
}

// Matching is exact, case included, and an unknown name leaves `out` untouched.
bool AppBackend::StatusFromName(const std::string& text, DependencyStatus& out) {
    for (const auto& [status, name] : kNames)
        if (text == name) {
            out = status;
            return true;
        }
    return false;
}
