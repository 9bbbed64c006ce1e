#pragma once
#include "platform/NotificationScheduler.h"
#include <optional>

// The game's reminders: the channel they go on and the daily-bonus and lucky-wheel notifications.
class LocalNotifications {
public:
    enum class Kind : int32_t { DailyBonus = 0, SpinWheel = 1 };
    static constexpr const char* kChannelId = "gleamio_notification";

    static NotificationScheduler::Channel Channel();
    // The reminder of a kind, due a day (daily bonus) or eight hours (lucky wheel) after `now`;
    // none for any other value.
    static std::optional<NotificationScheduler::Notification> Build(int32_t kind, WallClock::TimePoint now);
    // Schedules it; earlier reminders stay as they are.
    static void Schedule(NotificationScheduler* scheduler, int32_t kind, WallClock::TimePoint now);
};
