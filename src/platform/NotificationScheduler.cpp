/*
 * Keeps channels and timed reminders in memory, mirrors them in a JSON file, and hands each
 * reminder to the desktop once its time has come. The constructor loads the file. Registering,
 * scheduling and showing each change the vectors first and then rewrite the file through Save. The
 * frame call Pump depends on nextDue_, the earliest fire time not yet shown, so whatever adds or
 * shows a reminder has to keep that value right. A channel must be registered, or loaded from the
 * file, before anything can be scheduled on it.
 */
#include "platform/NotificationScheduler.h"
#include <limits>
#include <set>
#include "platform/Files.h"
#include "platform/Log.h"
#include <dbus/dbus.h>
#include <nlohmann/json.hpp>
#include <cstdlib>

using json = nlohmann::json;

namespace {
// One presenter for the whole process, shared by all schedulers. As a function-local static it is
// built on first use, so it is ready even when SetPresenter runs before any scheduler exists.
NotificationScheduler::Presenter& CustomPresenter() {
    static NotificationScheduler::Presenter p;
    return p;
}

// Save stores fire times in this text form and Load reads them back with WallClock::FromText, so
// the two formats must stay in step.
std::string TimeText(WallClock::TimePoint t) { return WallClock::ToText(t); }
}

NotificationScheduler::NotificationScheduler(std::string dataDir, std::string iconPath) : iconPath_(std::move(iconPath)) {
    // With an empty folder path_ stays empty, which is what makes Load and Save return at once.
    if (!dataDir.empty()) path_ = dataDir + "/" + kFileName;
    Load();
}

void NotificationScheduler::SetPresenter(Presenter presenter) { CustomPresenter() = std::move(presenter); }

void NotificationScheduler::RegisterChannel(const Channel& channel) {
    for (Channel& c : channels_)
        if (c.id == channel.id) {
            // The whole record is replaced in its old position: settings missing from the new
            // channel are not merged from the old one.
            c = channel;
            Save();
            return;
        }
    channels_.push_back(channel);
    Save();
}

int64_t NotificationScheduler::SendNotification(Notification n, const std::string& channelId) {
    bool known = false;
    for (const Channel& c : channels_) known = known || c.id == channelId;
    if (!known) {
        Log::Warning("notification: channel '" + channelId + "' is not registered; nothing scheduled");
        return 0;
    }
    n.channel = channelId;
    // Ids are the 32-bit ones the file keeps. Past the last (only an edited file gets there) the
    // lowest one free is taken, so an id stays unique and reads back as it was given.
    if (nextId_ <= std::numeric_limits<int32_t>::max()) {
        // nextId_ is 64 bits wide, so stepping past 2147483647 does not overflow; it only sends
        // the next call to the search below.
        n.id = nextId_++;
    } else {
        std::set<int64_t> used;
        for (const Notification& x : notifications_) used.insert(x.id);
        // Starts at 1 because 0 is the failure result. With ids 1, 2 and 2147483647 in use, the
        // search stops at 3.
        n.id = 1;
        while (used.count(n.id)) ++n.id;
    }
    // The caller's copy may carry a set flag, and Pump would then skip the reminder.
    n.shown = false;
    notifications_.push_back(n);
    // A fire time already past is accepted too: it lowers nextDue_, and the next Pump shows it.
    if (n.fireTime < nextDue_) nextDue_ = n.fireTime;
    Save();
    Log::Info("notification scheduled for " + TimeText(n.fireTime) + ": " + n.text);
    return n.id;
}

void NotificationScheduler::Pump(WallClock::TimePoint now) {
    // With nothing pending nextDue_ is TimePoint::max(), so this one comparison also covers the
    // empty list.
    if (now < nextDue_) return;
    bool changed = false;
    for (Notification& n : notifications_) {
        if (n.shown || n.fireTime > now) continue;
        bool shown = CustomPresenter() ? CustomPresenter()(n) : ShowOnDesktop(n, iconPath_);
        if (!shown) Log::Info("notification (no desktop notification service): " + n.title + ": " + n.text);
        // Set whatever the presenter returned, so a failed show is not tried again every frame.
        n.shown = true;  // shown or logged once, never again
        changed = true;
    }
    // Must follow the loop, since it skips what was just marked shown. Without it nextDue_ would
    // stay in the past and every frame would walk the list.
    FindNextDue();
    if (changed) Save();
}

void NotificationScheduler::FindNextDue() {
    nextDue_ = WallClock::TimePoint::max();
    for (const Notification& n : notifications_)
        if (!n.shown && n.fireTime < nextDue_) nextDue_ = n.fireTime;
}

bool NotificationScheduler::ShowOnDesktop(const Notification& n, const std::string& iconPath) {
    // Only a session bus that the environment names: the library's own fall-back would start one.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return false;
    DBusError err;
    dbus_error_init(&err);
    // A private connection belongs to this call alone, so it may be closed below; libdbus forbids
    // closing a shared one.
    DBusConnection* bus = dbus_connection_open_private(address, &err);
    // The bus accepts no other message from a connection until it has registered.
    if (!bus || !dbus_bus_register(bus, &err)) {
        dbus_error_free(&err);
        if (bus) {
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
        }
        return false;
    }
    // With this setting on, libdbus ends the process when the bus goes away.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    bool ok = false;
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
    if (call) {
        const char* appName = "Gleam.io";
        // Zero asks for a new notification instead of taking the place of one on screen.
        dbus_uint32_t replaces = 0;
        const char* icon = iconPath.c_str();
        const char* summary = n.title.c_str();
        const char* body = n.text.c_str();
        // -1 leaves the display time to the desktop's service.
        dbus_int32_t expire = -1;
        DBusMessageIter it, arr, dict, entry, variant;
        // Arguments go in the order of Notify's signature, susssasa{sv}i; a missing or swapped one
        // makes the service reject the call. libdbus takes the address of each value, so strings
        // are passed as the address of a char pointer.
        dbus_message_iter_init_append(call, &it);
        dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &appName);
        dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &replaces);
        dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &icon);
        dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &summary);
        dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &body);
        // No action buttons, but the empty array still has to be sent to match the signature.
        dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "s", &arr);
        dbus_message_iter_close_container(&it, &arr);
        dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
        // The channel's high importance: the desktop's "normal" urgency (1) with the category.
        const char* urgencyKey = "urgency";
        unsigned char urgency = 1;
        // A dict entry takes no signature of its own, hence the null. Containers close innermost
        // first: variant, entry, then the dictionary.
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &urgencyKey);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "y", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_BYTE, &urgency);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&dict, &entry);
        const char* categoryKey = "category";
        const char* category = n.channel.c_str();
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &categoryKey);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &category);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&dict, &entry);
        dbus_message_iter_close_container(&it, &dict);
        dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &expire);
        // A second at most: a hung service must not hold the frame.
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 1000, &err);
        if (reply) {
            // An error reply or a timeout comes back as null with err filled in, so ok stays false
            // and Pump logs the text instead.
            ok = dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
            dbus_message_unref(reply);
        }
        dbus_message_unref(call);
    }
    dbus_error_free(&err);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return ok;
}

void NotificationScheduler::Load() {
    if (path_.empty()) return;
    std::string text, problem;
    if (!Files::ReadOwn(path_, Files::kDataFileBytes, text, problem)) return;  // none yet
    // With exceptions switched off, broken JSON gives a discarded value, which fails the object
    // test below.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        Log::Warning("notifications: " + path_ + " cannot be read; starting without scheduled notifications");
        return;
    }
    // The file is ours, but a damaged or hand-edited one must never stop the game: a member of the
    // wrong type, or a number out of its range, reads as its default.
    auto str = [](const json& o, const char* k) {
        auto it = o.find(k);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto flag = [](const json& o, const char* k) {
        auto it = o.find(k);
        return it != o.end() && it->is_boolean() && it->get<bool>();
    };
    // Reads an integer within lo to hi, else def. The parser stores non-negative numbers as
    // unsigned, so these are compared with hi before the conversion: 2^63 would otherwise turn
    // negative and slip past an upper limit. Only negative numbers reach the signed test, as with
    // -1 for lockScreenVisibility.
    auto whole = [](const json& o, const char* k, int64_t lo, int64_t hi, int64_t def) {
        auto it = o.find(k);
        if (it == o.end() || !it->is_number_integer()) return def;
        if (it->is_number_unsigned()) return it->get<uint64_t>() <= static_cast<uint64_t>(hi) ? it->get<int64_t>() : def;
        const int64_t v = it->get<int64_t>();
        return v >= lo && v <= hi ? v : def;
    };
    // Reminders that were shown long ago are of no more use; the file stays small.
    const auto forgetBefore = WallClock::Now() - std::chrono::hours(24 * kKeepShownDays);
    if (auto cs = doc.find("channels"); cs != doc.end() && cs->is_array())
        for (const json& c : *cs) {
            if (!c.is_object()) continue;
            Channel ch;
            ch.id = str(c, "id");
            ch.name = str(c, "name");
            ch.description = str(c, "description");
            // The limits match the enum's values, so the cast cannot yield an unnamed importance.
            ch.importance = static_cast<Importance>(whole(c, "importance", 0, 4, 3));
            ch.canBypassDnd = flag(c, "canBypassDnd");
            ch.canShowBadge = flag(c, "canShowBadge");
            ch.enableLights = flag(c, "enableLights");
            ch.enableVibration = flag(c, "enableVibration");
            ch.lockScreenVisibility = static_cast<LockScreenVisibility>(whole(c, "lockScreenVisibility", -1, 1, 0));
            if (auto v = c.find("vibrationPattern"); v != c.end() && v->is_array())
                for (const json& x : *v)
                    if (x.is_number_integer()) ch.vibrationPattern.push_back(x.get<int64_t>());
            // SendNotification finds channels by id, so one without an id is dropped.
            if (!ch.id.empty()) channels_.push_back(ch);
        }
    if (auto ns = doc.find("notifications"); ns != doc.end() && ns->is_array())
        for (const json& j : *ns) {
            if (!j.is_object()) continue;
            Notification n;
            n.id = whole(j, "id", 0, std::numeric_limits<int32_t>::max(), 0);
            n.channel = str(j, "channel");
            n.title = str(j, "title");
            n.text = str(j, "text");
            n.smallIcon = str(j, "smallIcon");
            n.largeIcon = str(j, "largeIcon");
            n.shown = flag(j, "shown");
            if (!WallClock::FromText(str(j, "fireTime"), n.fireTime)) continue;  // unreadable: dropped
            // Only shown entries age out; one that came due long ago but was never shown is kept
            // and still appears.
            if (n.shown && n.fireTime < forgetBefore) continue;
            notifications_.push_back(n);
            // Ids continue above the highest one kept: after 3 and 7 the next is 8. A damaged id
            // reads as 0 and moves nothing.
            if (n.id >= nextId_) nextId_ = n.id + 1;
        }
    // Reminders that came due while the game was closed put nextDue_ in the past, so the first
    // Pump shows them.
    FindNextDue();
}

void NotificationScheduler::Save() const {
    if (path_.empty()) return;
    // Both arrays are created up front, so an empty list is written as [] and not left out.
    json doc = {{"channels", json::array()}, {"notifications", json::array()}};
    for (const Channel& c : channels_)
        doc["channels"].push_back({{"id", c.id},
                                   {"name", c.name},
                                   {"description", c.description},
                                   {"importance", static_cast<int>(c.importance)},
                                   {"canBypassDnd", c.canBypassDnd},
                                   {"canShowBadge", c.canShowBadge},
                                   {"enableLights", c.enableLights},
                                   {"enableVibration", c.enableVibration},
                                   {"vibrationPattern", c.vibrationPattern},
                                   {"lockScreenVisibility", static_cast<int>(c.lockScreenVisibility)}});
    for (const Notification& n : notifications_)
        doc["notifications"].push_back({{"id", n.id},
                                        {"channel", n.channel},
                                        {"title", n.title},
                                        {"text", n.text},
                                        {"smallIcon", n.smallIcon},
                                        {"largeIcon", n.largeIcon},
                                        {"fireTime", TimeText(n.fireTime)},
                                        {"shown", n.shown}});
    std::string problem;
    // The replace handler swaps invalid UTF-8 for a substitute character; by default dump would
    // throw. A failed write is only logged, and the state in memory stays in use.
    if (!Files::WriteOwn(path_, doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n", problem))
        Log::Warning("notifications: cannot keep " + path_ + ": " + problem);
}
