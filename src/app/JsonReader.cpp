/*
 * Turns a data file into a parsed JSON document and hands out checked values from it. Load comes
 * first and its result stays with the caller; a reader then wraps one node of it, and Child and At
 * make further readers for nodes below, each with a longer path. The typed reads fetch their value
 * through Get, check its kind and, where limits apply, its range before converting. A failed check
 * ends in Fail, which throws DataError with the file and the path, so a caller never receives a
 * half-checked value.
 */
#include "app/JsonReader.h"
#include "app/DataError.h"
#include <cmath>
#include <fstream>
#include <sstream>

nlohmann::json JsonReader::Load(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, so the parser's byte offset can be counted
    // against the same text.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path, "file", "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    try {
        // The last two arguments make the parser throw on an error and skip comments.
        return nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        size_t line = 1, col = 1;
        for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') { ++line; col = 1; } else ++col;
        }
        // Only the part after the first "; " of the parser's message is kept; a message without
        // one is passed on whole.
        std::string what = e.what();
        auto pos = what.find("; ");
        throw DataError(path, "line " + std::to_string(line) + ", column " + std::to_string(col),
                        pos == std::string::npos ? what : what.substr(pos + 2));
    }
}

// The node is held by reference, so the document must outlive this reader and those made from it;
// a temporary must not be passed.
JsonReader::JsonReader(const std::string& file, const nlohmann::json& node, std::string path)
    : file_(file), node_(node), path_(std::move(path)) {}

// With path "/a", key "b" gives "/a/b" and an empty key gives "/a" itself. At the root an empty
// key gives "/", so the place is never blank.
void JsonReader::Fail(const std::string& key, const std::string& problem) const {
    throw DataError(file_, (path_.empty() && key.empty()) ? "/" : path_ + (key.empty() ? "" : "/" + key), problem);
}

// The result refers into the document, not to a copy. Child depends on this, as its reader keeps
// the reference.
const nlohmann::json& JsonReader::Get(const std::string& key) const {
    if (!node_.is_object()) Fail("", "expected an object");
    auto it = node_.find(key);
    if (it == node_.end()) Fail(key, "missing");
    return *it;
}

// A key holding null counts as present, and a node that is not an object gives false instead of an
// error.
bool JsonReader::Has(const std::string& key) const { return node_.is_object() && node_.contains(key); }

JsonReader JsonReader::Child(const std::string& key) const { return JsonReader(file_, Get(key), path_ + "/" + key); }

JsonReader JsonReader::At(size_t i) const {
    if (!node_.is_array() || i >= node_.size()) Fail(std::to_string(i), "missing array entry");
    return JsonReader(file_, node_[i], path_ + "/" + std::to_string(i));
}

size_t JsonReader::Size() const {
    if (!node_.is_array()) Fail("", "expected an array");
    return node_.size();
}

float JsonReader::Float(const std::string& key, float lo, float hi) const {
    const auto& v = Get(key);
    if (!v.is_number()) Fail(key, "expected a number");
    double d = v.get<double>();
    // Checked as a double before narrowing: the default limits lie within float's range, so 1e39
    // is refused here instead of overflowing in the cast.
    if (!std::isfinite(d) || d < lo || d > hi)
        Fail(key, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return static_cast<float>(d);
}

int32_t JsonReader::Int(const std::string& key, int32_t lo, int32_t hi) const {
    const auto& v = Get(key);
    if (!v.is_number_integer()) Fail(key, "expected a whole number");
    // Read as 64 bits so that 3000000000 is still itself when compared with the limits, not
    // wrapped to a negative int32_t.
    int64_t i = v.get<int64_t>();
    if (i < lo || i > hi) Fail(key, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return static_cast<int32_t>(i);
}

bool JsonReader::Bool(const std::string& key) const {
    const auto& v = Get(key);
    if (!v.is_boolean()) Fail(key, "expected true or false");
    return v.get<bool>();
}

std::string JsonReader::String(const std::string& key) const {
    const auto& v = Get(key);
    if (!v.is_string()) Fail(key, "expected a text");
    return v.get<std::string>();
}

// The default stands in for a missing key only; a present value of another kind, null included,
// still fails.
std::string JsonReader::StringOr(const std::string& key, const std::string& def) const {
    return Has(key) ? String(key) : def;
}

Color JsonReader::ToColor(const JsonReader& r, const nlohmann::json& v, const std::string& place) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) r.Fail(place, "expected a colour [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so a colour of three parts is opaque.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) r.Fail(place, "colour parts must be numbers");
        double d = v[i].get<double>();
        if (!(d >= 0.0 && d <= 1.0)) r.Fail(place, "colour parts must be between 0 and 1");
        c[i] = static_cast<float>(d);
    }
    return {c[0], c[1], c[2], c[3]};
}

Color JsonReader::ColorValue(const std::string& key) const { return ToColor(*this, Get(key), key); }

std::vector<Color> JsonReader::ColorArray(const std::string& key) const {
    const auto& v = Get(key);
    if (!v.is_array() || v.empty()) Fail(key, "expected a non-empty list of colours");
    std::vector<Color> out;
    // The index goes into the place, so a bad third colour under "skins" is reported as "skins/2".
    for (size_t i = 0; i < v.size(); ++i) out.push_back(ToColor(*this, v[i], key + "/" + std::to_string(i)));
    return out;
}

Vector2 JsonReader::Vec2(const std::string& key) const {
    const auto& v = Get(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Fail(key, "expected [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

std::array<int32_t, 2> JsonReader::IntPair(const std::string& key) const {
    const auto& v = Get(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        Fail(key, "expected [lower, upper] whole numbers");
    std::array<int32_t, 2> r{v[0].get<int32_t>(), v[1].get<int32_t>()};
    // Equal bounds are refused too: [3, 3] fails, [3, 4] passes.
    if (r[0] >= r[1]) Fail(key, "lower bound must be below the upper bound");
    return r;
}

std::vector<int32_t> JsonReader::IntArray(const std::string& key) const {
    const auto& v = Get(key);
    if (!v.is_array()) Fail(key, "expected a list of whole numbers");
    std::vector<int32_t> out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number_integer()) Fail(key + "/" + std::to_string(i), "expected a whole number");
        out.push_back(v[i].get<int32_t>());
    }
    return out;
}
