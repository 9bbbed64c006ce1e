/*
 * Schedules reminders through the game manager and moves the wall clock forward to see when they
 * are shown. A presenter installed by the fixture stands in for the desktop and collects what
 * comes due in a list that outlives each game world. Scheduled reminders are kept on disk, so a
 * world built later in the same test finds them again. The clock offset and the presenter are
 * global and must be put back after each test.
 */
#include "platform/NotificationScheduler.h"
#include "services/LocalNotifications.h"
#include "support/GameFixture.h"
#include <chrono>

namespace {

using namespace std::chrono_literals;

class LocalNotificationsTest : public GameFixture {
protected:
    std::vector<NotificationScheduler::Notification> shown;
    void SetUp() override {
        GameFixture::SetUp();
        // Returning true tells the scheduler that the notification was presented. The lambda holds
        // this fixture's address, so it must not stay installed after the test.
        NotificationScheduler::SetPresenter([this](const NotificationScheduler::Notification& n) {
            shown.push_back(n);
            return true;
        });
    }
    void TearDown() override {
        // Removed before the base class tears down the world, so nothing can be added to the list
        // from then on. The offset is reset as well, or later tests in the same process would
        // start a day ahead.
        NotificationScheduler::SetPresenter(nullptr);
        WallClock::SetOffset(0s);
        GameFixture::TearDown();
    }
};

TEST_F(LocalNotificationsTest, TheChannelIsRegisteredAtStartWithItsSettings) {
    Build();
    const auto& channels = world->notifications->channels();
    ASSERT_EQ(channels.size(), 1u);
    const auto& c = channels[0];
    EXPECT_EQ(c.id, "gleamio_notification");
    EXPECT_EQ(c.name, "Gleamio Notification");
    EXPECT_EQ(c.description, "Gleamio Notifications");
    EXPECT_EQ(c.importance, NotificationScheduler::Importance::High);
    EXPECT_FALSE(c.canBypassDnd || c.canShowBadge || c.enableLights || c.enableVibration);
    EXPECT_TRUE(c.vibrationPattern.empty());
    EXPECT_EQ(c.lockScreenVisibility, NotificationScheduler::LockScreenVisibility::Private);
}

TEST_F(LocalNotificationsTest, TwoCollectionsADayApartScheduleTwoRemindersAndNothingIsCancelled) {
    Build();
    const auto first = WallClock::Now();
    gm().SetLocalNotification(GameManager::LocalNotifType::DailyBonus);
    WallClock::AddOffset(24h);
    // The same kind again, a day later: it must add a second reminder and leave the first in
    // place, which the count of three below confirms.
    gm().SetLocalNotification(GameManager::LocalNotifType::DailyBonus);
    gm().SetLocalNotification(GameManager::LocalNotifType::SpinWheel);
    gm().SetLocalNotification(static_cast<GameManager::LocalNotifType>(7));  // no such kind: nothing

    const auto& all = world->notifications->notifications();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].text, "Get Daily Bonus Coin");
    EXPECT_EQ(all[1].text, "Get Daily Bonus Coin");
    EXPECT_EQ(all[2].text, "Get Free Lucky Wheel Bonus");
    for (const auto& n : all) {
        EXPECT_EQ(n.title, "Gleam.io");
        EXPECT_EQ(n.channel, "gleamio_notification");
        EXPECT_EQ(n.smallIcon, "small_icon");
        EXPECT_EQ(n.largeIcon, "large_icon");
    }
    // The clock keeps running between the calls, so times are compared within five seconds. Both
    // differences are tested because either time may be the later one.
    auto near = [](WallClock::TimePoint a, WallClock::TimePoint b) { return a - b < 5s && b - a < 5s; };
    EXPECT_TRUE(near(all[0].fireTime, first + 24h));
    EXPECT_TRUE(near(all[1].fireTime, first + 48h));
    // The lucky-wheel reminder was set after the clock had moved a day, and it fires 8 h after
    // being set: 24 h + 8 h = 32 h after the first call.
    EXPECT_TRUE(near(all[2].fireTime, first + 24h + 8h));

    // The first one came due while the game was already running (24 h later now): it shows at
    // the next frame; the others wait for their time.
    Frames(1);
    ASSERT_EQ(shown.size(), 1u);
    // Compared by id because the first two reminders have the same text.
    EXPECT_EQ(shown[0].id, all[0].id);
}

TEST_F(LocalNotificationsTest, RemindersOutliveTheRunAndShowOnceAtTheNextStart) {
    Build();
    gm().SetLocalNotification(GameManager::LocalNotifType::SpinWheel);
    gm().SetLocalNotification(GameManager::LocalNotifType::DailyBonus);
    // Ends the run but keeps the preference folder, which is what carries the reminders over to
    // the next Build.
    world.reset();
    EXPECT_TRUE(shown.empty());
    // The game was closed for nine hours: the lucky-wheel reminder shows when it starts again.
    WallClock::AddOffset(9h);
    Build();
    // No frame has run yet, so the overdue reminder is shown by the start-up itself. At nine hours
    // the 8 h reminder is due and the 24 h one is not.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Get Free Lucky Wheel Bonus");
    Frames(3);
    world.reset();
    Build();
    EXPECT_EQ(shown.size(), 1u);  // shown once, never again
    // A reminder that has been shown stays in the list, so both are still there after the second
    // restart.
    EXPECT_EQ(world->notifications->notifications().size(), 2u);
}

}  // namespace
