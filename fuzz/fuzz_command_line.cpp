// The command line: any arguments (one a line of the input) give the options or an exit code;
// options taken are within their ranges.
#include "FuzzFile.h"
#include "app/RunOptions.h"
#include <cmath>
#include <string>
#include <vector>

// Splits the input at newlines into arguments, parses them into fresh options and traps on an
// unexpected exit code or an option out of range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = (FuzzFile::Silence(), true);
    (void)silent;
    std::vector<std::string> args{"gleamio"};
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(static_cast<char>(data[i]));
        }
    }
    // An empty tail adds nothing, but an empty line before it does: "a\n\nb" gives gleamio, a, an
    // empty argument and b.
    if (!arg.empty()) args.push_back(arg);
    if (args.size() > 64) return 0;
    std::vector<char*> argv;
    // The pointers reach into the strings of args, so args must not change before the parse ends.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    RunOptions o;
    const int code = ParseCommandLine(static_cast<int>(args.size()), argv.data(), o);
    if (code >= 0) {
        if (code != 0 && code != 2) __builtin_trap();
        return 0;
    }
    // NaN compares false with everything, so the upper bound alone would let it through.
    if (std::isnan(o.seconds) || std::isinf(o.seconds) || o.seconds > 1e7) __builtin_trap();
    if (o.frames > 1000000000 || o.width < 160 || o.width > 7680 || o.height < 120 || o.height > 4320) __builtin_trap();
    if (o.bots < 1 || o.bots > 5000 || o.food < 0 || o.food > 200000) __builtin_trap();
    return 0;
}
