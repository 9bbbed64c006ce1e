#include "platform/Log.h"
#include "platform/NotificationScheduler.h"
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A private session bus (a real dbus-daemon on a socket in a temporary folder) for the test alone.
class PrivateBus {
public:
    // Leaves ready_ false on each failure. If fork fails, pid_ stays -1, no process holds the
    // write end once it is closed below, and the read returns 0.
    explicit PrivateBus(const fs::path& dir) {
        address_ = "unix:path=" + (dir / "bus").string();
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The daemon's standard output becomes the pipe, and --print-address=1 writes to that
            // descriptor. With --nofork the daemon keeps this process id, so the destructor
            // signals and reaps the daemon itself.
            dup2(out[1], 1);
            close(out[0]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                   ("--address=" + address_).c_str(), static_cast<char*>(nullptr));
            // Reached only when exec fails. _exit skips the exit handlers and stream flushing that
            // the child copied from the test process.
            _exit(127);
        }
        // The parent must drop its own write end, or the read below would wait for ever when the
        // child ends without printing.
        close(out[1]);
        // The daemon prints its address once it listens.
        char buf[512];
        const ssize_t n = read(out[0], buf, sizeof buf - 1);
        close(out[0]);
        ready_ = n > 0;
    }
    ~PrivateBus() {
        // The check matters because kill with -1 would signal every process the user may signal.
        // Waiting afterwards reaps the child and means the daemon is gone before the fixture
        // removes its folder.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }
    const std::string& address() const { return address_; }

private:
    std::string address_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Stands in for the desktop's notification service on that bus: takes the name and answers
// Notify, keeping what it was asked to show.
class FakeNotificationService {
public:
    struct Shown {
        std::string app, icon, summary, body, category;
    };
    explicit FakeNotificationService(const std::string& address) {
        DBusError err;
        dbus_error_init(&err);
        // A private connection is not shared with other libdbus users in this process, so this
        // class may close it. Opened this way it must also be registered with the bus by hand
        // before it can ask for a name.
        conn_ = dbus_connection_open_private(address.c_str(), &err);
        if (!conn_ || !dbus_bus_register(conn_, &err) ||
            dbus_bus_request_name(conn_, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &err) !=
                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            // The thread is never started on this path, and conn_ may still be set, so the
            // destructor checks the two separately.
            dbus_error_free(&err);
            return;
        }
        ok_ = true;
        // Started in the constructor's body, when mutex_ and shown_ exist, although they are
        // declared after thread_.
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeNotificationService() {
        // The thread must end before the connection is closed, since Serve uses it until it sees
        // stop_.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (conn_) {
            dbus_connection_close(conn_);
            dbus_connection_unref(conn_);
        }
    }
    bool ok() const { return ok_; }
    // Returns a copy made under the lock, because the serving thread may append at the same time.
    std::vector<Shown> shown() {
        std::lock_guard<std::mutex> lock(mutex_);
        return shown_;
    }

private:
    void Serve() {
        while (!stop_) {
            // Waits at most 50 ms for traffic, so stop_ is noticed soon even on a silent bus. The
            // inner loop then empties the queue, as one read can bring several messages.
            dbus_connection_read_write(conn_, 50);
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) Answer(m);
                dbus_message_unref(m);
            }
        }
    }
    // Walks the arguments of Notify strictly in their order: each one must be stepped over even
    // when unused, or the later fields would be read from the wrong place.
    void Answer(DBusMessage* m) {
        Shown s;
        DBusMessageIter it;
        dbus_message_iter_init(m, &it);
        // Reads one string and steps on. An argument of another type gives an empty string but is
        // still passed, and the text is copied because libdbus's pointer belongs to the message.
        auto str = [&it]() {
            const char* v = "";
            if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&it, &v);
            dbus_message_iter_next(&it);
            return std::string(v);
        };
        s.app = str();
        dbus_message_iter_next(&it);  // replaces_id
        s.icon = str();
        s.summary = str();
        s.body = str();
        dbus_message_iter_next(&it);  // actions
        DBusMessageIter hints, entry, variant;
        dbus_message_iter_recurse(&it, &hints);
        // Hints are a dictionary of string keys to variants, so each entry is opened once for its
        // key and again for the value inside the variant.
        while (dbus_message_iter_get_arg_type(&hints) == DBUS_TYPE_DICT_ENTRY) {
            dbus_message_iter_recurse(&hints, &entry);
            const char* key = "";
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            dbus_message_iter_recurse(&entry, &variant);
            if (std::string(key) == "category" && dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
                const char* v = "";
                dbus_message_iter_get_basic(&variant, &v);
                s.category = v;
            }
            dbus_message_iter_next(&hints);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before the reply goes out, so a caller that waits for its answer can rely
            // on shown() already holding the request.
            shown_.push_back(s);
        }
        DBusMessage* reply = dbus_message_new_method_return(m);
        // The first notification gets id 1, the second 2, and none gets 0. Only this thread
        // changes shown_, so its size is read here without the lock.
        dbus_uint32_t id = static_cast<dbus_uint32_t>(shown_.size());
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(conn_, reply, nullptr);
        dbus_connection_flush(conn_);
        dbus_message_unref(reply);
    }
    DBusConnection* conn_ = nullptr;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Shown> shown_;
};

class NotificationSchedulerTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string savedAddress;
    bool hadAddress = false;
    void SetUp() override {
        Log::SetQuiet(true);
        Log::Clear();
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gleamio-notify-" + std::to_string(rd()));
        fs::create_directories(dir / "game");
        // Remembers whether the variable was set at all, since restoring an unset one as an empty
        // string would not be the same.
        if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
            hadAddress = true;
            savedAddress = a;
        }
    }
    void TearDown() override {
        if (hadAddress) setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress.c_str(), 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // One second in the past, so the first Pump at the current time already finds it due.
    static NotificationScheduler::Notification Due(const char* text) {
        NotificationScheduler::Notification n;
        n.title = "Gleam.io";
        n.text = text;
        n.fireTime = WallClock::Now() - 1s;
        return n;
    }
};

TEST_F(NotificationSchedulerTest, ADueReminderIsShownOnTheDesktopsNotificationServiceOnce) {
    PrivateBus bus(dir);
    ASSERT_TRUE(bus.ready()) << "dbus-daemon could not start (tools/setup.sh installs it)";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    // Declared after the bus and therefore destroyed before it: the service disconnects while the
    // daemon still runs.
    FakeNotificationService desktop(bus.address());
    ASSERT_TRUE(desktop.ok());
    NotificationScheduler scheduler((dir / "game").string(), "/icons/gleamio.svg");
    NotificationScheduler::Channel reminders;
    reminders.id = "reminders";
    reminders.name = "Reminders";
    reminders.importance = NotificationScheduler::Importance::High;
    scheduler.RegisterChannel(reminders);
    scheduler.SendNotification(Due("Get Daily Bonus Coin"), "reminders");
    auto later = Due("later");
    later.fireTime = WallClock::Now() + 1h;
    scheduler.SendNotification(later, "reminders");
    scheduler.Pump(WallClock::Now());
    // The second Pump must add nothing: the due reminder was already shown and the other is an
    // hour away, hence exactly one request below.
    scheduler.Pump(WallClock::Now());
    const auto shown = desktop.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].app, "Gleam.io");
    EXPECT_EQ(shown[0].summary, "Gleam.io");
    EXPECT_EQ(shown[0].body, "Get Daily Bonus Coin");
    EXPECT_EQ(shown[0].icon, "/icons/gleamio.svg");
    EXPECT_EQ(shown[0].category, "reminders");
    EXPECT_EQ(Log::Captured().find("no desktop notification service"), std::string::npos);
}

TEST_F(NotificationSchedulerTest, WithoutANotificationServiceTheReminderIsLoggedAndNotShownAgain) {
    // Covers both ways to have no service: no bus address at all, and a working bus on which
    // nobody owns the notification name.
    for (bool withBus : {false, true}) {
        std::unique_ptr<PrivateBus> bus;
        if (withBus) {
            bus = std::make_unique<PrivateBus>(dir);  // a bus, but nobody serves notifications on it
            ASSERT_TRUE(bus->ready());
            setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
        } else {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        Log::Clear();
        // The first pass leaves a reminder marked as shown in this folder, so the second starts
        // from an empty one. The bus socket lies beside it and is untouched.
        fs::remove_all(dir / "game");
        fs::create_directories(dir / "game");
        NotificationScheduler scheduler((dir / "game").string(), "");
        NotificationScheduler::Channel reminders;
        reminders.id = "reminders";
        reminders.name = "Reminders";
        scheduler.RegisterChannel(reminders);
        scheduler.SendNotification(Due("Get Free Lucky Wheel Bonus"), "reminders");
        scheduler.Pump(WallClock::Now());
        EXPECT_NE(Log::Captured().find("no desktop notification service): Gleam.io: Get Free Lucky Wheel Bonus"),
                  std::string::npos)
            << withBus;
        Log::Clear();
        // A new scheduler on the same folder knows the reminder only from the file, so this proves
        // that the shown mark was saved even though the reminder was only logged.
        NotificationScheduler next((dir / "game").string(), "");
        next.Pump(WallClock::Now());
        EXPECT_EQ(Log::Captured().find("Lucky Wheel"), std::string::npos);
        EXPECT_TRUE(next.notifications().at(0).shown);
    }
}

TEST_F(NotificationSchedulerTest, ANotificationNeedsARegisteredChannel) {
    NotificationScheduler scheduler((dir / "game").string(), "");
    // An id of 0 means the reminder was refused.
    EXPECT_EQ(scheduler.SendNotification(Due("x"), "nowhere"), 0);
    EXPECT_TRUE(scheduler.notifications().empty());
}

}  // namespace

// The reminders' file is the game's own, but a damaged one never stops the game: members of the
// wrong type read as their defaults, unreadable entries are dropped, and reminders shown long ago
// are forgotten so the file does not grow for ever.
TEST_F(NotificationSchedulerTest, ADamagedFileLoadsWhatItCanAndOldShownRemindersAreForgotten) {
    const auto soon = WallClock::ToText(WallClock::Now() + 1h);
    // Forty days is past the age at which shown reminders are forgotten and seven days is within
    // it.
    const auto longAgo = WallClock::ToText(WallClock::Now() - 24h * 40);
    const auto lastWeek = WallClock::ToText(WallClock::Now() - 24h * 7);
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the scheduler reads it. Each raw string stops just after an opening quote, and
    // the next begins with the closing one around the inserted time.
    std::ofstream(dir / "game" / NotificationScheduler::kFileName) << R"({"channels": [
        {"id": "gleamio_notification", "importance": "high", "canShowBadge": 3, "lockScreenVisibility": 99,
         "vibrationPattern": [1, "x"]}],
      "notifications": [
        {"id": 9223372036854775807, "channel": "gleamio_notification", "title": 5, "text": "wrong id", "fireTime": ")" +
                                                                    soon + R"(", "shown": "no"},
        {"id": 4, "channel": "gleamio_notification", "title": "Gleam.io", "text": "old", "fireTime": ")" +
                                                                    longAgo + R"(", "shown": true},
        {"id": 5, "channel": "gleamio_notification", "title": "Gleam.io", "text": "recent", "fireTime": ")" +
                                                                    lastWeek + R"(", "shown": true},
        {"id": 6, "text": "no time", "fireTime": 12},
        "not an object"]})";
    NotificationScheduler s((dir / "game").string(), "");
    ASSERT_EQ(s.channels().size(), 1u);
    EXPECT_EQ(s.channels()[0].importance, NotificationScheduler::Importance::Default);
    EXPECT_FALSE(s.channels()[0].canShowBadge);
    EXPECT_EQ(s.channels()[0].lockScreenVisibility, NotificationScheduler::LockScreenVisibility::Private);
    // Two of the five entries remain: id 4 was shown too long ago, id 6 has no readable time, and
    // the last is no object.
    ASSERT_EQ(s.notifications().size(), 2u);
    EXPECT_EQ(s.notifications()[0].text, "wrong id");
    EXPECT_EQ(s.notifications()[0].title, "");
    EXPECT_FALSE(s.notifications()[0].shown);
    EXPECT_EQ(s.notifications()[1].text, "recent");
    // New ids go on from what was read, whatever the file claimed.
    NotificationScheduler::Notification n;
    n.fireTime = WallClock::Now() + 2h;
    EXPECT_GT(s.SendNotification(n, "gleamio_notification"), 5);
}

// Ids are the 32-bit ones the file keeps: after a file that already holds the last one, new
// reminders still get ids of their own that read back as they were given.
TEST_F(NotificationSchedulerTest, NewIdsStayUniqueAndReadBackAfterAFileHoldingTheLastId) {
    std::filesystem::copy_file(fs::path(GLEAMIO_SOURCE_DIR) / "tests/fixtures/notifications/fuzz-last-id.json",
                               dir / "game" / NotificationScheduler::kFileName);
    std::vector<int64_t> given;
    {
        // This scheduler's scope ends before the next one is made, so the ids compared at the end
        // come from the file.
        NotificationScheduler s((dir / "game").string(), "");
        ASSERT_EQ(s.notifications().size(), 2u);
        NotificationScheduler::Notification n;
        n.fireTime = WallClock::Now() + 2h;
        for (int i = 0; i < 2; ++i) given.push_back(s.SendNotification(n, "gleamio_notification"));
    }
    // Nothing follows 2147483647 in 32 bits and the file also holds 1, so the next free ids are 2
    // and 3.
    EXPECT_EQ(given, (std::vector<int64_t>{2, 3}));
    NotificationScheduler back((dir / "game").string(), "");
    std::vector<int64_t> ids;
    for (const auto& n : back.notifications()) ids.push_back(n.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{2147483647, 1, 2, 3}));
}
