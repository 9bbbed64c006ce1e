#pragma once
#include "world/JsonReader.h"
#include "match/SafeArea.h"
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

struct SceneConfig;

// One value of the scene, declared on one line: where it sits in scene.json, which SceneConfig member
// keeps it, its default, the range its numbers must fall in, and what it does (with its unit).
// Reading, range checks, error messages and the default all come from that line.
struct SceneValue {
    enum class Kind { Int, Float, Bool, Text, Color, Vec2, IntPair, IntArray, ColorArray, StageList, TextArray };
    using Slot = std::variant<int32_t*, float*, bool*, std::string*, Color*, Vector2*, std::array<int32_t, 2>*,
                              std::vector<int32_t>*, std::vector<Color>*, std::vector<SafeArea>*, std::vector<std::string>*>;
    struct Range {
        double lo, hi;
    };

    std::string_view path;          // "section/key" in scene.json
    Slot (*member)(SceneConfig&);   // the member of SceneConfig that keeps it
    Kind kind;
    nlohmann::json byDefault;       // in scene.json's own form: 10, 0.8, "glow", [1, 1, 1, 0.55]
    std::optional<Range> range;     // of a number, or of each number of a pair, a vector or a list
    std::string_view comment;

    std::string Section() const { return std::string(path.substr(0, path.find('/'))); }
    std::string Key() const { return std::string(path.substr(path.find('/') + 1)); }
    bool IsNumeric() const {
        return kind != Kind::Bool && kind != Kind::Text && kind != Kind::Color && kind != Kind::ColorArray &&
               kind != Kind::TextArray;
    }
    // "0 to 1000000", or "" for a value without a range.
    std::string RangeText() const;
    // Reads this value from a scene document into `config`; throws DataError naming the file and the place.
    void Read(const JsonReader& root, SceneConfig& config) const;

    template <class T>
    static constexpr Kind KindOf() {
        if constexpr (std::is_same_v<T, int32_t>) return Kind::Int;
        else if constexpr (std::is_same_v<T, float>) return Kind::Float;
        else if constexpr (std::is_same_v<T, bool>) return Kind::Bool;
        else if constexpr (std::is_same_v<T, std::string>) return Kind::Text;
        else if constexpr (std::is_same_v<T, ::Color>) return Kind::Color;
        else if constexpr (std::is_same_v<T, Vector2>) return Kind::Vec2;
        else if constexpr (std::is_same_v<T, std::array<int32_t, 2>>) return Kind::IntPair;
        else if constexpr (std::is_same_v<T, std::vector<int32_t>>) return Kind::IntArray;
        else if constexpr (std::is_same_v<T, std::vector<SafeArea>>) return Kind::StageList;
        else if constexpr (std::is_same_v<T, std::vector<std::string>>) return Kind::TextArray;
        else {
            static_assert(std::is_same_v<T, std::vector<::Color>>, "no scene value kind for this member type");
            return Kind::ColorArray;
        }
    }
};

// The member part of a declaration line: the accessor into SceneConfig and the kind its type gives.
#define SCENE_MEMBER(m)                                                  \
    [](SceneConfig& c) -> SceneValue::Slot { return &c.m; },            \
        SceneValue::KindOf<std::remove_cvref_t<decltype(std::declval<SceneConfig&>().m)>>()
