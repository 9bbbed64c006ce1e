// A headless script: any bytes parse as a list of commands, or stop at the first bad line with
// "script line N: reason"; every command kept names its line and has its numbers in range.
#include "FuzzFile.h"
#include "app/ScriptParser.h"
#include <cmath>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::vector<ScriptCommand> commands;
    std::string error;
    const bool ok = ScriptParser::ParseAll(in, commands, error);
    if (!ok && error.rfind("script line ", 0) != 0) __builtin_trap();
    if (ok && !error.empty()) __builtin_trap();
    int lastLine = 0;
    for (const ScriptCommand& c : commands) {
        if (c.line <= lastLine || c.source.empty()) __builtin_trap();
        lastLine = c.line;
        for (double v : {c.seconds, c.fraction, double(c.x1), double(c.y1), double(c.x2), double(c.y2)})
            if (!std::isfinite(v)) __builtin_trap();
        if (c.frames < 0 || c.fraction < 0.0 || c.fraction > 1.0) __builtin_trap();
        // A command's own line reads as the same command.
        std::optional<ScriptCommand> again;
        std::string why;
        if (!ScriptParser::ParseLine(c.source, c.line, again, why) || !again || again->kind != c.kind ||
            again->name != c.name || again->text != c.text || again->seconds != c.seconds || again->frames != c.frames)
            __builtin_trap();
    }
    return 0;
}
