#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <array>
#include <cfloat>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Typed, checked reads from one data file; every failure names the file and the JSON path, and says
// what was expected, with the range of a number.
class JsonReader {
public:
    // Reads and parses a file (comments allowed); throws DataError when it is missing, not a regular
    // file (a FIFO, a device), larger than 4 MB or malformed, naming the line and column, also for
    // a number too large for a double (1e999).
    static nlohmann::json Load(const std::string& path);
    // The problem a JSON library error describes, without its "[json.exception...]" prefix.
    static std::string Problem(const nlohmann::json::exception& e);
    // A bound or value as a person writes it: 0.001, 10, 10000000.
    static std::string NumberText(double v);

    JsonReader(const std::string& file, const nlohmann::json& node, std::string path = "");
    JsonReader Child(const std::string& key) const;
    JsonReader At(size_t index) const;
    bool Has(const std::string& key) const;
    size_t Size() const;  // of an array
    const nlohmann::json& node() const { return node_; }
    const std::string& path() const { return path_; }

    float Float(const std::string& key, double lo = -FLT_MAX, double hi = FLT_MAX) const;
    int32_t Int(const std::string& key, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) const;
    bool Bool(const std::string& key) const;
    std::string String(const std::string& key) const;
    std::string StringOr(const std::string& key, const std::string& def) const;
    Color ColorValue(const std::string& key) const;
    Vector2 Vec2(const std::string& key, double lo = -FLT_MAX, double hi = FLT_MAX) const;
    // [lower, upper] with lower below upper.
    std::array<int32_t, 2> IntPair(const std::string& key, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) const;
    std::vector<int32_t> IntArray(const std::string& key, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) const;
    std::vector<Color> ColorArray(const std::string& key) const;
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;

private:
    const nlohmann::json& Get(const std::string& key) const;
    static Color ToColor(const JsonReader& r, const nlohmann::json& v, const std::string& place);
    std::string file_;
    const nlohmann::json& node_;
    std::string path_;
};
