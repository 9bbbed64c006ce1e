/*
 * Describes the game's notification channel and builds its timed reminders. Schedule asks Build
 * for a notification and sends it on the channel id that Channel also uses, so the two must stay
 * the same.
 */
#include "services/LocalNotifications.h"
#include <chrono>

NotificationScheduler::Channel LocalNotifications::Channel() {
    NotificationScheduler::Channel c;
    c.id = kChannelId;
    c.name = "Gleamio Notification";
    c.description = "Gleamio Notifications";
    c.importance = NotificationScheduler::Importance::High;
    c.canBypassDnd = false;
    c.canShowBadge = false;
    c.enableLights = false;
    c.enableVibration = false;
    c.vibrationPattern.clear();
    c.lockScreenVisibility = NotificationScheduler::LockScreenVisibility::Private;
    return c;
}

// The fire time counts from the caller's now: a SpinWheel reminder built at 09:00 fires at 17:00,
// and a DailyBonus one at 09:00 the next day. An unknown kind gives no notification.
std::optional<NotificationScheduler::Notification> LocalNotifications::Build(int32_t kind, WallClock::TimePoint now) {
    NotificationScheduler::Notification n;
    n.title = "Gleam.io";
    n.smallIcon = "small_icon";
    n.largeIcon = "large_icon";
    if (kind == static_cast<int32_t>(Kind::DailyBonus)) {
        n.text = "Get Daily Bonus Coin";
        n.fireTime = now + std::chrono::hours(24);
    } else if (kind == static_cast<int32_t>(Kind::SpinWheel)) {
        n.text = "Get Free Lucky Wheel Bonus";
        n.fireTime = now + std::chrono::hours(8);
    } else {
        return std::nullopt;
    }
    return n;
}

void LocalNotifications::Schedule(NotificationScheduler* scheduler, int32_t kind, WallClock::TimePoint now) {
    // Without a scheduler, or with an unknown kind, nothing is sent and no error is reported.
    if (!scheduler) return;
    if (auto n = Build(kind, now)) scheduler->SendNotification(*n, kChannelId);
}
