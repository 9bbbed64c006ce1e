#pragma once
#include "platform/WallClock.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The local notification scheduler of the desktop build. Channels and scheduled notifications are
// kept in notifications.json in the data folder, so they outlive the run; a notification that
// comes due while the game runs, or that came due while it was closed, is shown once on the
// desktop through the freedesktop notification service (D-Bus), or logged where there is none.
// Nothing is ever cancelled or replaced.
class NotificationScheduler {
public:
    enum class Importance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
    enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };
    // Shown reminders are kept this long (for the record), then forgotten at the next start.
    static constexpr int kKeepShownDays = 30;

    struct Channel {
        std::string id, name, description;
        Importance importance = Importance::Default;
        bool canBypassDnd = false, canShowBadge = false, enableLights = false, enableVibration = false;
        std::vector<int64_t> vibrationPattern;
        LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
    };

    struct Notification {
        int64_t id = 0;  // given by Send
        std::string channel, title, text, smallIcon, largeIcon;
        WallClock::TimePoint fireTime{};
        bool shown = false;
    };

    static constexpr const char* kFileName = "notifications.json";

    // Keeps its state in <dataDir>/notifications.json (an empty folder keeps it in memory only).
    // `iconPath` is the picture the desktop shows with every notification ("" for none).
    NotificationScheduler(std::string dataDir, std::string iconPath);

    // Registers (or updates) a channel by its id.
    void RegisterChannel(const Channel& channel);
    // Schedules a notification on a registered channel; returns its id (0 when the channel is not
    // registered, which is logged and schedules nothing).
    int64_t SendNotification(Notification notification, const std::string& channelId);

    // Shows every notification that is due at `now` and was not shown yet, then keeps that.
    // Cheap when nothing is due; the app calls it once a frame.
    void Pump(WallClock::TimePoint now);

    const std::vector<Channel>& channels() const { return channels_; }
    const std::vector<Notification>& notifications() const { return notifications_; }

    // What showing does: the freedesktop service on the session bus by default. A presenter
    // returns false when it could not show (the notification is then logged). Tests put their
    // own in place of the desktop; nullptr restores it.
    using Presenter = std::function<bool(const Notification&)>;
    static void SetPresenter(Presenter presenter);
    // Shows through org.freedesktop.Notifications on the session bus; false without one.
    static bool ShowOnDesktop(const Notification& n, const std::string& iconPath);

private:
    void Load();
    void Save() const;
    std::string path_, iconPath_;
    std::vector<Channel> channels_;
    std::vector<Notification> notifications_;
    int64_t nextId_ = 1;
    WallClock::TimePoint nextDue_ = WallClock::TimePoint::max();
    void FindNextDue();
};
