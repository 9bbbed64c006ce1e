#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Typed, checked reads from one data file; every failure names the file and the JSON path.
class JsonReader {
public:
    // Reads and parses a file (comments allowed); throws DataError when missing or malformed.
    static nlohmann::json Load(const std::string& path);

    JsonReader(const std::string& file, const nlohmann::json& node, std::string path = "");
    JsonReader Child(const std::string& key) const;
    JsonReader At(size_t index) const;
    bool Has(const std::string& key) const;
    size_t Size() const;  // of an array
    const nlohmann::json& node() const { return node_; }
    const std::string& path() const { return path_; }

    float Float(const std::string& key, float lo = -1e30f, float hi = 1e30f) const;
    int32_t Int(const std::string& key, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) const;
    bool Bool(const std::string& key) const;
    std::string String(const std::string& key) const;
    std::string StringOr(const std::string& key, const std::string& def) const;
    Color ColorValue(const std::string& key) const;
    Vector2 Vec2(const std::string& key) const;
    std::array<int32_t, 2> IntPair(const std::string& key) const;
    std::vector<int32_t> IntArray(const std::string& key) const;
    std::vector<Color> ColorArray(const std::string& key) const;
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;

private:
    const nlohmann::json& Get(const std::string& key) const;
    static Color ToColor(const JsonReader& r, const nlohmann::json& v, const std::string& place);
    std::string file_;
    const nlohmann::json& node_;
    std::string path_;
};
