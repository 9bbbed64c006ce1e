/*
 * Info, Warning and Error all pass through Write, which builds one JSON object, turns it into text
 * ending in a newline and flushes it at once. When the file could not be opened, out_ stays null
 * and Write drops the line.
 */
#include "server/JsonLog.h"
#include "platform/WallClock.h"

JsonLog::JsonLog(const std::string& path) {
    if (path.empty()) {
        out_ = stderr;
        return;
    }
    out_ = std::fopen(path.c_str(), "a");
    // Only a file opened here is closed by the destructor; stderr is left open.
    own_ = out_ != nullptr;
}

JsonLog::~JsonLog() {
    if (own_) std::fclose(out_);
}

void JsonLog::Info(const std::string& event, nlohmann::json fields) { Write("info", event, std::move(fields)); }
void JsonLog::Warning(const std::string& event, nlohmann::json fields) { Write("warning", event, std::move(fields)); }
void JsonLog::Error(const std::string& event, nlohmann::json fields) { Write("error", event, std::move(fields)); }

void JsonLog::Write(const char* level, const std::string& event, nlohmann::json fields) {
    if (!out_) return;
    nlohmann::json line = nlohmann::json::object();
    line["time"] = WallClock::ToText(WallClock::Now());
    line["level"] = level;
    line["event"] = event;
    // Anything but an object, such as an array, is left out.
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    // Text from outside (a nickname, a file name) goes out escaped, never as a line of its own.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}
