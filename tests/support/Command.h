#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

// Runs a shell command; returns its exit code (-1 when it could not start or was killed) and
// what it printed on its standard output (add "2>&1" to the command for its errors too).
inline int RunCommand(const std::string& cmd, std::string& out) {
    out.clear();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
