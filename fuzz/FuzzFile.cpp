/*
 * Hands each fuzz input to path-based readers as a real file, under one folder per process that is
 * made on first use and deleted at normal exit.
 */
#include "FuzzFile.h"
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace {
struct Folder {
    std::filesystem::path path;
    Folder() {
        // In memory where the system has it: rewriting a file on disk for every input would wait
        // on the disk (a truncated file is flushed at its close).
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path(ec);
        // The process id keeps fuzzers running side by side out of each other's files.
        path = base / ("gleamio-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path, ec);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Reports characters as taken, so a stream writing here does not go bad.
struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

const std::filesystem::path& Base() {
    static Folder folder;
    return folder.path;
}
}  // namespace

// A name such as "store/x" needs EmptyFolder("store") first, because fopen makes no folders; an
// existing file is overwritten.
std::string FuzzFile::Write(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = (Base() / name).string();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

std::string FuzzFile::EmptyFolder(const std::string& name) {
    const std::filesystem::path path = Base() / name;
    std::error_code ec;
    // create_directories keeps what an existing folder holds, so the old one goes first.
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path, ec);
    return path.string();
}

void FuzzFile::Silence() {
    static Discard discard;
    std::cout.rdbuf(&discard);
    std::cerr.rdbuf(&discard);
}
