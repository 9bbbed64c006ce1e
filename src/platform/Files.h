#pragma once
#include <cstddef>
#include <string>

// Reading the game's own data files and writing its outputs, with every failure told in words.
//
// A data file is read only when it is a regular file no larger than a cap: a FIFO, a device or a
// folder in its place must neither hang the start nor fill the memory. An output (a report, a
// screenshot) is written whole or not at all: into a new file beside it, every write, the flush
// to disk and the close checked, then renamed over the old one. A device or a pipe named as the
// output (/dev/stdout, /dev/full) is written straight, and its errors count the same.
class Files {
public:
    // The usual cap of a data file: far above what the game ships, far below what hurts.
    static constexpr size_t kDataFileBytes = 4u << 20;

    // Reads the whole file into `out`. False with `problem` set ("is not a regular file",
    // "is larger than 4 MB", "cannot be read: No such file or directory") on any failure.
    static bool ReadRegular(const std::string& path, size_t maxBytes, std::string& out, std::string& problem);

    // Replaces the file at `path` with `bytes`. False with `problem` set (the system's reason,
    // or "is a folder") when it could not be written completely; the old file is then untouched.
    static bool WriteWhole(const std::string& path, const std::string& bytes, std::string& problem);

    // The game's own files (its data and config folders) are regular files. Something else in the
    // place of one (a FIFO, a device, a socket, or a link to one) would hang a read or block a
    // write, so it is never opened: it is renamed aside (<file>.damaged-<time>, as a damaged store
    // is), with a warning in the log, and the game goes on as if the file were new. True when
    // something was moved; a folder in the place is left where it is (reads and writes then fail).
    static bool MoveAsideIfSpecial(const std::string& path);
    // ReadRegular of one of the game's own files, after MoveAsideIfSpecial.
    static bool ReadOwn(const std::string& path, size_t maxBytes, std::string& out, std::string& problem);
    // WriteWhole of one of the game's own files, after MoveAsideIfSpecial: never written straight.
    static bool WriteOwn(const std::string& path, const std::string& bytes, std::string& problem);

    // "4 MB", "512 KB", "900 bytes".
    static std::string SizeText(size_t bytes);
};
