/*
 * Keeps the window's placement between runs in a small JSON file. Load starts from the caller's
 * defaults and replaces a field when the file holds a usable value for it, so trouble with the
 * file ends in the log and not in an error for the caller. Save writes the same keys that Load
 * looks up, so a key renamed in one must be renamed in the other. With an empty path, as
 * DefaultPath may return, Load gives back the defaults and Save returns false.
 */
#include "app/WindowSettings.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string WindowSettings::DefaultPath() {
    // A relative XDG_CONFIG_HOME is not valid and is ignored, as the base directory rules say.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return std::string(x) + "/gleamio/window.json";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/gleamio/window.json";
    return {};
}

namespace {
// The whole number under key when it lies in [lo, hi], else `fallback`.
int IntIn(const nlohmann::json& doc, const char* key, int lo, int hi, int fallback, bool* found = nullptr) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return fallback;
    // Read as 64 bits and checked before narrowing: 4294967616 cut straight to 32 bits would
    // become 320 and pass as a width.
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) return fallback;
    if (found) *found = true;
    return static_cast<int>(v);
}
}  // namespace

Renderer::Placement WindowSettings::Load(const std::string& path, const Renderer::Placement& defaults) {
    Renderer::Placement p = defaults;
    if (path.empty()) return p;
    std::string text, problem;
    // A few numbers: anything longer is not ours.
    constexpr size_t kMaxBytes = 64 * 1024;
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link is not taken for a first
    // run.
    const bool exists = fs::exists(fs::symlink_status(path, ec));
    if (!exists) return p;  // the first run
    if (!Files::ReadOwn(path, kMaxBytes, text, problem)) {
        Log::Info("window settings in " + path + " cannot be read (" + problem + "); the window opens as new");
        return p;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which fails the object test
    // below.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        Log::Info("window settings in " + path + " cannot be read; the window opens as new");
        return p;
    }
    p.w = IntIn(doc, "width", kMinSize, kMaxSize, defaults.w);
    p.h = IntIn(doc, "height", kMinSize, kMaxSize, defaults.h);
    bool hasX = false, hasY = false;
    const int x = IntIn(doc, "x", -kMaxOffset, kMaxOffset, 0, &hasX);
    const int y = IntIn(doc, "y", -kMaxOffset, kMaxOffset, 0, &hasY);
    // One coordinate alone is no position: both must be valid, or the default placement stays.
    if (hasX && hasY) {
        p.x = x;
        p.y = y;
        p.positioned = true;
    }
    if (auto it = doc.find("fullScreen"); it != doc.end() && it->is_boolean()) p.fullScreen = it->get<bool>();
    return p;
}

bool WindowSettings::Save(const std::string& path, const Renderer::Placement& p) {
    if (path.empty()) return false;
    nlohmann::json doc = {{"width", p.w}, {"height", p.h}, {"fullScreen", p.fullScreen}};
    if (p.positioned) {
        doc["x"] = p.x;
        doc["y"] = p.y;
    }
    std::error_code ec;
    const fs::path target(path);
    // An error here is not checked, because the write below then fails and reports the reason.
    fs::create_directories(target.parent_path(), ec);
    std::string problem;
    if (!Files::WriteOwn(path, doc.dump(2) + "\n", problem)) {
        Log::Warning("window settings cannot be saved to " + path + ": " + problem);
        return false;
    }
    return true;
}
