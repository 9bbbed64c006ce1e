/*
 * Reads one declared scene value out of the JSON document and into its SceneConfig member, and
 * words its range for messages. Read finds the section and key from the value's path, settles the
 * numeric bounds, then lets the type of pointer returned by the member accessor choose the
 * matching JsonReader call. Nothing is kept between calls: the result goes straight through that
 * pointer into the config passed in.
 */
#include "world/SceneValue.h"
#include "world/SceneConfig.h"
#include <cfloat>
#include <climits>

namespace {
// Merges several lambdas into one callable. The using line puts their call operators in one
// overload set; without it the call would be ambiguous between the bases.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;
}

std::string SceneValue::RangeText() const {
    if (!range) return "";
    if (kind == Kind::Float || kind == Kind::Vec2 || kind == Kind::StageList)
        return JsonReader::NumberText(range->lo) + " to " + JsonReader::NumberText(range->hi);
    // Bounds are stored as doubles, so whole-number kinds are cast first: 10 prints as "10", not
    // "10.000000".
    return std::to_string(static_cast<int64_t>(range->lo)) + " to " + std::to_string(static_cast<int64_t>(range->hi));
}

void SceneValue::Read(const JsonReader& root, SceneConfig& config) const {
    const JsonReader section = root.Child(Section());
    const std::string key = Key();
    // A number without a declared range may take any value of its type.
    const double lo = range ? range->lo : (kind == Kind::Float || kind == Kind::Vec2 ? -FLT_MAX : INT32_MIN);
    const double hi = range ? range->hi : (kind == Kind::Float || kind == Kind::Vec2 ? FLT_MAX : INT32_MAX);
    const auto whole = [](double d) { return static_cast<int64_t>(d); };
    // Every pointer type in Slot needs a lambda here, or the visit does not compile.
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
                   [&](std::vector<std::string>* v) {
                       const JsonReader list = section.Child(key);
                       // The shape is checked before clearing, and clearing drops the defaults
                       // already held, so the file's entries replace them instead of following
                       // them.
                       if (!list.node().is_array()) section.Fail(key, "expected a list of texts");
                       v->clear();
                       for (size_t i = 0; i < list.Size(); ++i) v->push_back(list.String(std::to_string(i)));
                   },
                   [&](std::vector<SafeArea>* v) {
                       // [whole seconds of waiting, scale x, scale y] per stage.
                       const JsonReader list = section.Child(key);
                       if (!list.node().is_array()) section.Fail(key, "expected a list of [seconds, x, y]");
                       v->clear();
                       for (size_t i = 0; i < list.Size(); ++i) {
                           const JsonReader stage = list.At(i);
                           const std::string at = std::to_string(i);
                           const auto& n = stage.node();
                           if (!n.is_array() || n.size() != 3)
                               list.Fail(at, "expected [whole seconds, scale x, scale y] with scales from " + RangeText());
                           // The declared range covers only the two scales; the wait has its own
                           // fixed limits, 0 to 100000.
                           const int32_t t = stage.Int("0", 0, 100000);
                           const float x = stage.Float("1", lo, hi), y = stage.Float("2", lo, hi);
                           v->push_back({t, {x, y}});
                       }
                   },
               },
               member(config));
}
