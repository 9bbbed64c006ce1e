#include "platform/AnalyticsSink.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

AnalyticsSink::AnalyticsSink(std::string dataDir) {
    if (!dataDir.empty()) path_ = dataDir + "/" + kFileName;
}

AnalyticsSink::~AnalyticsSink() {
    if (fd_ >= 0) ::close(fd_);
}

void AnalyticsSink::Initialize() {
    initialized_ = true;
    Open();
}

bool AnalyticsSink::Open() {
    if (fd_ >= 0) return true;
    if (path_.empty()) {
        if (!warned_) Log::Warning("analytics: no data folder; events are not kept");
        warned_ = true;
        return false;
    }
    // Never through a link planted in the data folder.
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        if (!warned_) Log::Warning("analytics: cannot open " + path_ + ": " + std::strerror(errno));
        warned_ = true;
        return false;
    }
    // A line cut by a kill in an earlier run is closed first, so the next event starts a line of
    // its own instead of being glued to the fragment (and lost with it).
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        if (::pread(fd_, &last, 1, st.st_size - 1) == 1 && last != '\n') {
            const char nl = '\n';
            (void)!::write(fd_, &nl, 1);
        }
    }
    return true;
}

void AnalyticsSink::DesignEvent(const std::string& eventId) {
    Append({{"kind", "design"}, {"id", eventId}});
}

void AnalyticsSink::ProgressionEvent(Progression status, const std::string& part1, const std::string& part2,
                                     std::optional<int32_t> score) {
    nlohmann::json e = {{"kind", "progression"},
                        {"status", status == Progression::Start ? "start" : "complete"},
                        {"id", part1 + ":" + part2},
                        {"parts", {part1, part2}}};
    if (score) e["score"] = *score;
    Append(std::move(e));
}

void AnalyticsSink::Append(nlohmann::json event) {
    if (!Open()) return;
    nlohmann::json line = {{"time", WallClock::ToText(WallClock::Now())}};
    line.update(event);
    // Invalid UTF-8 in a value is replaced, never allowed to throw out of an event.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // One write per line: the kernel appends it whole at the end, so lines never interleave and a
    // kill leaves at most this one cut.
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Log::Warning(std::string("analytics: cannot write an event: ") + std::strerror(errno));
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

std::vector<nlohmann::json> AnalyticsSink::Read(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The last line without its newline was cut while it was written.
        if (in.eof()) break;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) events.push_back(std::move(j));
    }
    return events;
}
