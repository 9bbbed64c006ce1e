#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The readers under test take file paths: each input is written to a file of the given name in a
// folder of this process's own, removed when the process ends.
class FuzzFile {
public:
    static std::string Write(const std::string& name, const uint8_t* data, size_t size);
    // A folder of the given name inside that one, emptied: for a reader that leaves files of its
    // own beside the one it reads (a database's log, a file moved aside), which must not reach
    // the next input.
    static std::string EmptyFolder(const std::string& name);
    // Standard output and standard error are dropped, so a reader that prints does not flood
    // the fuzzer's log (libFuzzer's own reports go to the raw error stream, not to std::cerr).
    static void Silence();
};
