// analytics.jsonl: any bytes read back as the objects of its complete lines, a line cut short
// skipped; events appended after any earlier file come back whole, after what was there.
#include "FuzzFile.h"
#include "platform/AnalyticsSink.h"
#include "platform/Log.h"
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    const std::string dir = FuzzFile::EmptyFolder("analytics");
    const std::string path = FuzzFile::Write(std::string("analytics/") + AnalyticsSink::kFileName, data, size);
    const auto before = AnalyticsSink::Read(path);
    const size_t lines = static_cast<size_t>(std::count(data, data + size, '\n'));
    if (before.size() > lines) __builtin_trap();
    for (const auto& e : before)
        if (!e.is_object()) __builtin_trap();
    {
        AnalyticsSink sink(dir);
        sink.Initialize();
        sink.DesignEvent("GameMode:FFA");
        sink.ProgressionEvent(AnalyticsSink::Progression::Complete, "0.1.0", "game", 1200);
    }
    const auto after = AnalyticsSink::Read(path);
    // The cut line of the earlier run is closed, and may itself be an object.
    if (after.size() < before.size() + 2 || after.size() > before.size() + 3) __builtin_trap();
    if (!std::equal(before.begin(), before.end(), after.begin())) __builtin_trap();
    const auto& design = after[after.size() - 2];
    const auto& done = after.back();
    if (design.value("id", "") != "GameMode:FFA" || done.value("id", "") != "0.1.0:game" || done.value("score", 0) != 1200)
        __builtin_trap();
    Log::Clear();
    return 0;
}
