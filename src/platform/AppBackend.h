#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The app-backend service of the desktop build: its dependency check answers on a worker thread
// (as the phone's does) with the status set in the game's configuration; with "Available" it
// hands out its default app object.
class AppBackend {
public:
    enum class DependencyStatus {
        Available, UnavailableDisabled, UnavailableInvalid, UnavilableMissing, UnavailablePermission,
        UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther
    };
    struct App {
        std::string name;
    };
    using Callback = std::function<void(DependencyStatus)>;

    // `status` is the answer every check gets.
    explicit AppBackend(DependencyStatus status) : status_(status) {}
    ~AppBackend();  // waits for a check still answering
    AppBackend(const AppBackend&) = delete;
    AppBackend& operator=(const AppBackend&) = delete;

    // Answers on another thread; `done` must only store or log.
    void CheckAndFixDependenciesAsync(Callback done);
    // Waits until every check has answered (tests, shutdown).
    void Wait();
    // The default app object: null until a check answered "Available".
    const App* DefaultInstance() const { return ready_.load() ? &app_ : nullptr; }

    static std::string StatusName(DependencyStatus s);
    // "Available", "UnavailableOther"...; false for an unknown name.
    static bool StatusFromName(const std::string& name, DependencyStatus& out);

private:
    DependencyStatus status_;
    App app_{"[DEFAULT]"};
    std::atomic<bool> ready_{false};
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};
