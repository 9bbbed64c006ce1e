#pragma once
#include <string>

// The platform log: a few lines on standard error, and a copy kept for tests and reports.
class Log {
public:
    enum class Level { Info, Warning, Error };
    static void Info(const std::string& msg) { Write(Level::Info, msg); }
    static void Warning(const std::string& msg) { Write(Level::Warning, msg); }
    static void Error(const std::string& msg) { Write(Level::Error, msg); }
    static void Write(Level level, const std::string& msg);
    static void SetQuiet(bool q);
    // Called with every line as it is written, quiet or not (a test binary watches for faults
    // this way). One listener at a time; nullptr removes it.
    using Listener = void (*)(Level level, const std::string& msg);
    static void SetListener(Listener listener);
    // Lines written since the last call to Clear (tests read them).
    static const std::string& Captured();
    static void Clear();
};
