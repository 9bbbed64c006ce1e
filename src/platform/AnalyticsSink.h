#pragma once
#include <nlohmann/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The analytics service of the desktop build: every design and progression event becomes one JSON
// line appended to analytics.jsonl in the data folder, with the local time, the event's id and its
// values. Each line goes to the file in a single write on a file opened for appending, so a kill
// at any moment cuts at most the line being written; Read skips such a cut line. The file is kept
// to a size: when the next line would pass it, the file becomes analytics.jsonl.1 (replacing the
// one before) and a new file starts, so years of play keep at most twice the size on disk.
class AnalyticsSink {
public:
    enum class Progression { Start, Complete };

    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kOldFileName = "analytics.jsonl.1";
    // About 20 000 matches of events.
    static constexpr size_t kMaxFileBytes = 4u << 20;

    // Events are kept in <dataDir>/analytics.jsonl. An empty folder keeps nothing (logged once).
    explicit AnalyticsSink(std::string dataDir);
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // The service's start: opens the file. Events sent before it are kept too (it opens then).
    void Initialize();
    bool initialized() const { return initialized_; }
    // {"time":"2026-12-24T10:00:00","kind":"design","id":"GameMode:FFA"}
    void DesignEvent(const std::string& eventId);
    // {"time":...,"kind":"progression","status":"start","parts":["0.1.0","game"],"score":1200}
    void ProgressionEvent(Progression status, const std::string& part1, const std::string& part2,
                          std::optional<int32_t> score = std::nullopt);

    const std::string& path() const { return path_; }
    // Every complete line of the file that parses as a JSON object, in order; a line cut short by
    // a kill, or damaged otherwise, is skipped.
    static std::vector<nlohmann::json> Read(const std::string& path);

private:
    void Append(nlohmann::json event);
    bool Open();
    // The current file becomes the old one and a new one is opened.
    bool Rotate();
    // Logs a failure once until events are kept again, and that they are, once.
    void Failed(const std::string& why);
    void Kept();
    std::string path_, oldPath_;
    int fd_ = -1;
    size_t size_ = 0;             // bytes in the current file
    bool cutLine_ = false;        // a failed write left part of a line: the next one starts afresh
    bool initialized_ = false;
    bool failing_ = false;
};
