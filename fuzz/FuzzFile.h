#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The readers under test take file paths: each input is written to a file of the given name in a
// folder of this process's own, removed when the process ends.
class FuzzFile {
public:
    static std::string Write(const std::string& name, const uint8_t* data, size_t size);
    // Standard output and standard error are dropped, so a reader that prints does not flood
    // the fuzzer's log (libFuzzer's own reports go to the raw error stream, not to std::cerr).
    static void Silence();
};
