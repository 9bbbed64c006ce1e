// notifications.json: any bytes start the scheduler, with what can be read of the file and
// defaults for the rest; every value kept lies in its range, a new notification gets an id no
// loaded one has, each due notification is shown once, and what is saved reads back the same.
#include "FuzzFile.h"
#include "platform/Log.h"
#include "platform/NotificationScheduler.h"
#include "platform/WallClock.h"
#include <chrono>
#include <cstdint>
#include <limits>
#include <set>

namespace {
using N = NotificationScheduler;

void CheckRanges(const N& s) {
    for (const N::Channel& c : s.channels()) {
        const int importance = static_cast<int>(c.importance), lock = static_cast<int>(c.lockScreenVisibility);
        if (c.id.empty() || importance < 0 || importance > 4 || lock < -1 || lock > 1) __builtin_trap();
    }
    for (const N::Notification& n : s.notifications())
        if (n.id < 0 || n.id > std::numeric_limits<int32_t>::max()) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int shown = 0;
    static const bool quiet = [] {
        Log::SetQuiet(true);
        N::SetPresenter([](const N::Notification&) {
            ++shown;
            return true;
        });
        return true;
    }();
    (void)quiet;
    const std::string dir = FuzzFile::EmptyFolder("notifications");
    FuzzFile::Write(std::string("notifications/") + N::kFileName, data, size);
    N s(dir, "");
    CheckRanges(s);
    std::set<int64_t> ids;
    size_t due = 0;
    for (const N::Notification& n : s.notifications()) {
        ids.insert(n.id);
        if (!n.shown) ++due;
    }
    s.RegisterChannel({.id = "fuzz", .name = "Fuzz"});
    N::Notification added;
    added.title = "Come back";
    // Whole seconds, as the file keeps them.
    added.fireTime = std::chrono::floor<std::chrono::seconds>(WallClock::Now());
    const int64_t id = s.SendNotification(added, "fuzz");
    if (id < 1 || id > std::numeric_limits<int32_t>::max() || ids.count(id)) __builtin_trap();
    // Everything comes due; each not yet shown is shown once, and never again.
    shown = 0;
    const auto later = WallClock::TimePoint::max();
    s.Pump(later);
    if (static_cast<size_t>(shown) != due + 1) __builtin_trap();
    s.Pump(later);
    if (static_cast<size_t>(shown) != due + 1) __builtin_trap();
    // Read again, less the reminders shown long ago.
    std::vector<N::Notification> kept;
    const auto forgetBefore = WallClock::Now() - std::chrono::hours(24 * N::kKeepShownDays);
    for (const N::Notification& n : s.notifications())
        if (n.fireTime >= forgetBefore) kept.push_back(n);
    N back(dir, "");
    CheckRanges(back);
    if (back.channels().size() != s.channels().size() || back.notifications().size() != kept.size()) __builtin_trap();
    for (size_t i = 0; i < kept.size(); ++i) {
        const N::Notification &a = kept[i], &b = back.notifications()[i];
        if (a.id != b.id || a.title != b.title || a.text != b.text || a.fireTime != b.fireTime || !b.shown) __builtin_trap();
    }
    Log::Clear();
    return 0;
}
