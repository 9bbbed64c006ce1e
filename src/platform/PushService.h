#pragma once
#include <functional>
#include <map>
#include <string>

// The push service of the desktop build. Nothing is pushed to a desktop; the service keeps and
// logs what the game set up: the application id, the opened-notification handler, the settings
// map and the in-focus display option, and it counts as started once the set-up ends.
class PushService {
public:
    enum class InFocusDisplay { None, InAppAlert, Notification };
    struct OpenedResult {
        std::string notificationId, actionId;
    };
    using OpenedHandler = std::function<void(const OpenedResult&)>;

    void StartInit(const std::string& appId);
    void HandleNotificationOpened(OpenedHandler handler);
    void Settings(const std::map<std::string, bool>& settings);
    void EndInit();
    void SetInFocusDisplaying(InFocusDisplay option);

    bool started() const { return started_; }
    const std::string& appId() const { return appId_; }
    const std::map<std::string, bool>& settings() const { return settings_; }
    InFocusDisplay inFocusDisplay() const { return inFocus_; }
    // A push was opened (the handler runs, when one is set).
    void Open(const OpenedResult& result) const;

private:
    std::string appId_;
    OpenedHandler opened_;
    std::map<std::string, bool> settings_;
    bool building_ = false, started_ = false;
    InFocusDisplay inFocus_ = InFocusDisplay::InAppAlert;
};
