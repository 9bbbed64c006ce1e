#pragma once
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

// The server's log: one JSON object a line ({"time", "level", "event", and the event's fields}),
// to a file opened for appending, or to standard error when none is named. Each line is one
// write, so a killed server cuts at most its last line.
class JsonLog {
public:
    // `path` empty: standard error. `ok()` is false when the file cannot be opened.
    explicit JsonLog(const std::string& path = "");
    ~JsonLog();
    JsonLog(const JsonLog&) = delete;
    JsonLog& operator=(const JsonLog&) = delete;
    bool ok() const { return out_ != nullptr; }

    void Info(const std::string& event, nlohmann::json fields = nlohmann::json::object());
    void Warning(const std::string& event, nlohmann::json fields = nlohmann::json::object());
    void Error(const std::string& event, nlohmann::json fields = nlohmann::json::object());

private:
    void Write(const char* level, const std::string& event, nlohmann::json fields);
    std::FILE* out_ = nullptr;
    bool own_ = false;
};
