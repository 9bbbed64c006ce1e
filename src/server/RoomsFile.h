#pragma once
#include "game/GameEnums.h"
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A scene value a room may change, as the scene declares it: its path in the scene file
// ("section/key") and the declaration's own check of a value in the file's form, which gives the
// problem ("expected a number from 1 to 5000") or "" when the value is fine.
struct RoomSceneValue {
    std::string path;
    std::function<std::string(const nlohmann::json&)> check;
};

// One room of the server: a match of one mode with its roster of cells (people and the bots that
// fill in for them), how many of those may be people, and the scene values it plays with
// instead of the scene file's.
struct RoomPlan {
    std::string name;
    GameMode mode = GameMode::FFA;
    int32_t roster = 0;
    int32_t mostPeople = 0;
    std::vector<std::pair<std::string, nlohmann::json>> scene;  // "section/key" → value
};

// The server's rooms file (data/rooms.json): read and checked whole before any room opens. A bad
// file throws RoomsFile::Error naming the file, the place and the problem, on which the server
// stops with exit code 2.
class RoomsFile {
public:
    static constexpr size_t kMaxRooms = 64;
    static constexpr size_t kMaxNameBytes = 32;

    class Error : public std::runtime_error {
    public:
        Error(const std::string& file, const std::string& place, const std::string& problem)
            : std::runtime_error(file + ": " + place + ": " + problem) {}
    };

    // Reads the file (JSON with comments, at most 1 MB, a regular file).
    static std::vector<RoomPlan> Load(const std::string& path, const std::vector<RoomSceneValue>& sceneValues);
    // Checks an already parsed document; `file` names it in errors.
    static std::vector<RoomPlan> Read(const std::string& file, const nlohmann::json& doc,
                                      const std::vector<RoomSceneValue>& sceneValues);
};
