#include "platform/AnalyticsSink.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

AnalyticsSink::AnalyticsSink(std::string dataDir) {
    if (!dataDir.empty()) {
        path_ = dataDir + "/" + kFileName;
        oldPath_ = dataDir + "/" + kOldFileName;
    }
}

AnalyticsSink::~AnalyticsSink() {
    if (fd_ >= 0) ::close(fd_);
}

void AnalyticsSink::Initialize() {
    initialized_ = true;
    Open();
}

void AnalyticsSink::Failed(const std::string& why) {
    if (!failing_) Log::Warning("analytics: " + why + "; events are not kept until it can be written");
    failing_ = true;
}

void AnalyticsSink::Kept() {
    if (failing_) Log::Info("analytics: events are kept again");
    failing_ = false;
}

bool AnalyticsSink::Open() {
    if (fd_ >= 0) return true;
    if (path_.empty()) {
        Failed("no data folder");
        return false;
    }
    // A pipe or a device in the file's place would block the frame on a write: it goes aside.
    Files::MoveAsideIfSpecial(path_);
    // Never through a link planted in the data folder, and never waiting.
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        Failed("cannot open " + path_ + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        Failed(path_ + " is not a regular file");
        return false;
    }
    size_ = static_cast<size_t>(st.st_size);
    // A line cut by a kill in an earlier run is closed first, so the next event starts a line of
    // its own instead of being glued to the fragment (and lost with it).
    if (st.st_size > 0) {
        char last = '\n';
        cutLine_ = ::pread(fd_, &last, 1, st.st_size - 1) == 1 && last != '\n';
    }
    return true;
}

bool AnalyticsSink::Rotate() {
    ::close(fd_);
    fd_ = -1;
    if (::rename(path_.c_str(), oldPath_.c_str()) != 0) {
        Failed("cannot start a new " + path_ + ": " + std::strerror(errno));
        return false;
    }
    return Open();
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
    if (cutLine_) text.insert(text.begin(), '\n');
    if (size_ > 0 && size_ + text.size() > kMaxFileBytes && !Rotate()) return;
    // One write per line: the kernel appends it whole at the end, so lines never interleave and a
    // kill leaves at most this one cut.
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            cutLine_ = cutLine_ || left < text.size();
            Failed(std::string("cannot write an event: ") + (n < 0 ? std::strerror(errno) : "nothing written"));
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
        size_ += static_cast<size_t>(n);
    }
    cutLine_ = false;
    Kept();
}

std::vector<nlohmann::json> AnalyticsSink::Read(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::string text, problem;
    if (!Files::ReadOwn(path, 2 * kMaxFileBytes, text, problem)) return events;
    size_t start = 0;
    for (size_t nl = text.find('\n'); nl != std::string::npos; start = nl + 1, nl = text.find('\n', start)) {
        // A last line without its newline was cut while it was written: it is not looked at.
        nlohmann::json j = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                 text.begin() + static_cast<std::ptrdiff_t>(nl), nullptr, false);
        if (j.is_object()) events.push_back(std::move(j));
    }
    return events;
}
