/*
 * Moves lines from standard input to the script runner across two threads. Read fills lines_ and
 * sets ended_ under mutex_; Take drains the queue through Next and parses each line with the lock
 * released. The line counters belong to the side that calls Take, and the reader never touches
 * them.
 */
#include "app/ScriptConsole.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include <cerrno>
#include <iostream>
#include <optional>
#include <poll.h>
#include <unistd.h>

// reader_ is declared last, so the mutex, queue and flags exist before the thread starts using
// them.
ScriptConsole::ScriptConsole() : reader_([this] { Read(); }) {}

ScriptConsole::~ScriptConsole() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // The lock must be released by now: Read needs it to see stop_, and joining while holding it
    // would deadlock.
    reader_.join();
}

void ScriptConsole::Read() {
    std::string pending;
    char buf[4096];
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        // Waits in short slices, so that the game can stop the reader while no one types.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int r = poll(&p, 1, 100);
        if (r < 0 && errno == EINTR) continue;
        // Stays 0 when poll fails for a reason other than EINTR, which then counts as end of
        // input.
        ssize_t n = 0;
        if (r > 0) {
            n = read(STDIN_FILENO, buf, sizeof buf);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        } else if (r == 0) {
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (n <= 0) {
            // End of input: a last line without its line break still counts.
            if (!pending.empty()) lines_.push_back(std::move(pending));
            ended_ = true;
            arrived_.notify_all();
            return;
        }
        pending.append(buf, static_cast<size_t>(n));
        for (size_t at; (at = pending.find('\n')) != std::string::npos;) {
            lines_.push_back(pending.substr(0, at));
            pending.erase(0, at + 1);
        }
        arrived_.notify_all();
    }
}

bool ScriptConsole::Next(std::string& line, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait) arrived_.wait(lock, [this] { return !lines_.empty() || ended_; });
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
}

bool ScriptConsole::Take(ScriptRunner& runner, bool wait) {
    std::string line;
    bool any = false;
    // Only the first line may be waited for; after that the loop takes what is already queued.
    while (Next(line, wait && !any)) {
        any = true;
        ++lineNumber_;
        std::optional<ScriptCommand> c;
        std::string why;
        if (!ScriptParser::ParseLine(line, lineNumber_, c, why)) {
            std::cerr << "script line " << lineNumber_ << ": " << why << std::endl;
            ++badLines_;
        } else if (c) {
            runner.Add(std::move(*c));
        }
    }
    if (any) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    return !ended_ || !lines_.empty();
}
