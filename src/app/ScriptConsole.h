#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class ScriptRunner;

// Commands typed or piped on standard input while the game runs (--script - headless, --console
// in a window): a reader thread collects the lines, the main thread takes them at frame boundaries.
// A line that is not a command is reported as "script line N: ..." and skipped.
class ScriptConsole {
public:
    ScriptConsole();
    ~ScriptConsole();
    ScriptConsole(const ScriptConsole&) = delete;
    ScriptConsole& operator=(const ScriptConsole&) = delete;

    // Hands the commands that have arrived to the runner. With `wait`, first waits for at least
    // one line; false once the input has ended and every line has been taken.
    bool Take(ScriptRunner& runner, bool wait);
    // Lines skipped because they were not commands.
    int badLines() const { return badLines_; }

private:
    void Read();
    bool Next(std::string& line, bool wait);

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> lines_;
    bool ended_ = false;
    bool stop_ = false;
    int lineNumber_ = 0;
    int badLines_ = 0;
    std::thread reader_;
};
