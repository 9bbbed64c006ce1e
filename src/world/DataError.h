#pragma once
#include <stdexcept>
#include <string>

// A bad data file: which file, where in it, and what is wrong. Start-up stops on it.
class DataError : public std::runtime_error {
public:
    DataError(const std::string& file, const std::string& place, const std::string& problem)
        : std::runtime_error(file + ": " + place + ": " + problem) {}
};
