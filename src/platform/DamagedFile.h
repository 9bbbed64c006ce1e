#pragma once
#include <filesystem>

// A saved file the game cannot read is never deleted: it is moved aside, with its SQLite journal
// files, under a free name beside it, so a person can still look at it, and the game starts anew.
class DamagedFile {
public:
    // The journal files SQLite keeps beside a database.
    static constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};
    static std::filesystem::path WithSuffix(const std::filesystem::path& p, const char* suffix);
    // A free name <file>.damaged-<local time>[-n]; never an earlier copy's (nor one of its journals').
    static std::filesystem::path FreeName(const std::filesystem::path& file);
    // Moves the file and its journal files to FreeName; a stale log that cannot be moved is deleted,
    // since it would be replayed into the new file. False when the file itself stays.
    static bool MoveAside(const std::filesystem::path& file, std::filesystem::path& target);
};
