/*
 * Reads a single described value from the scene JSON into its field of a SceneConfig, and puts its
 * allowed range into words. Read finds the section and key, settles the limits, and lets the type
 * of the field's pointer choose the matching JsonReader call.
 */
#include "app/SceneValue.h"
#include "app/SceneConfig.h"
#include <cfloat>
#include <climits>

namespace {
// Joins several lambdas into one callable, so that std::visit can pick the overload for the
// pointer type held.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;
}

// Empty without a range. Whole-number kinds drop the decimals of the stored doubles, giving for
// example "1 to 5000".
std::string SceneValue::RangeText() const {
    if (!range) return "";
    if (kind == Kind::Float || kind == Kind::Vec2)
        return JsonReader::NumberText(range->lo) + " to " + JsonReader::NumberText(range->hi);
    return std::to_string(static_cast<int64_t>(range->lo)) + " to " + std::to_string(static_cast<int64_t>(range->hi));
}

void SceneValue::Read(const JsonReader& root, SceneConfig& config) const {
    const JsonReader section = root.Child(Section());
    const std::string key = Key();
    // A number without a declared range may take any value of its type.
    const double lo = range ? range->lo : (kind == Kind::Float || kind == Kind::Vec2 ? -FLT_MAX : INT32_MIN);
    const double hi = range ? range->hi : (kind == Kind::Float || kind == Kind::Vec2 ? FLT_MAX : INT32_MAX);
    // Limits are held as doubles, but the integer readers take whole numbers.
    const auto whole = [](double d) { return static_cast<int64_t>(d); };
    std::visit(Overload{
                   [&](int32_t* v) { *v = section.Int(key, whole(lo), whole(hi)); },
                   [&](float* v) { *v = section.Float(key, lo, hi); },
                   [&](bool* v) { *v = section.Bool(key); },
                   [&](std::string* v) { *v = section.String(key); },
                   [&](Color* v) { *v = section.ColorValue(key); },
                   [&](Vector2* v) { *v = section.Vec2(key, lo, hi); },
                   [&](std::array<int32_t, 2>* v) { *v = section.IntPair(key, whole(lo), whole(hi)); },
                   [&](std::vector<int32_t>* v) { *v = section.IntArray(key, whole(lo), whole(hi)); },
                   [&](std::vector<Color>* v) { *v = section.ColorArray(key); },
               },
               member(config));
}
