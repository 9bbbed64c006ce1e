/*
 * Parses a data file into a JSON tree and reads checked values out of it, turning each failure
 * into a DataError that names the place. Load makes the tree; a reader then points at one node of
 * it, and Child and At step down while extending the path. A typed read fetches its value through
 * Get, checks type and range, and reports through Fail. Readers refer to the tree and do not copy
 * it, so the document must outlive them.
 */
#include "world/JsonReader.h"
#include "world/DataError.h"
#include "platform/Files.h"
#include <charconv>
#include <cmath>

namespace {
// The library's own tree builder, told to report a failure instead of throwing it, so that every
// failure of the parse (bad syntax, or a number too large for a double) keeps the offset it happened at.
class PlacedParse {
public:
    explicit PlacedParse(nlohmann::json& out) : dom_(out, false) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(nlohmann::json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(nlohmann::json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(nlohmann::json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(std::string& k) { return dom_.key(k); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t offset, const std::string&, const Exception& e) {
        // The parse goes on to return normally after an error, so these members are how Load
        // learns of it.
        failed = true;
        this->offset = offset;
        problem = JsonReader::Problem(e);
        // The library's own place ("parse error at line 3, column 7: ") is replaced by ours.
        auto colon = problem.find(": ");
        // Only syntax errors carry that prefix. A number overflow has another wording and keeps
        // its whole text.
        if (problem.rfind("parse error", 0) == 0 && colon != std::string::npos) problem = problem.substr(colon + 2);
        // False tells the parser to stop, so the first error is the one kept.
        return false;
    }
    bool failed = false;
    std::size_t offset = 0;
    std::string problem;

private:
    nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
};

std::string LineAndColumn(const std::string& text, std::size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') { ++line; col = 1; } else ++col;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// A whole number within [lo, hi], also when the file gives one beyond 64 bits' signed range.
bool WholeNumber(const nlohmann::json& v, int64_t lo, int64_t hi, int64_t& out) {
    // Unsigned has to be tested first, because the library also calls an unsigned value an
    // integer. Read as signed, 18446744073709551615 would turn into -1 and could pass a range that
    // allows -1.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        // A negative hi is ruled out before the cast, which would turn it into a huge unsigned
        // limit.
        if (hi < 0 || u > static_cast<uint64_t>(hi)) return false;
        out = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        out = v.get<int64_t>();
    } else {
        // A number written with a fraction or exponent, such as 3.0, is a float to the library and
        // is refused here.
        return false;
    }
    return out >= lo && out <= hi;
}

bool NumberWithin(const nlohmann::json& v, double lo, double hi, double& out) {
    // Whole numbers pass too, so 5 is as good as 5.0 where a float is wanted. Both bounds are
    // inclusive.
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out) && out >= lo && out <= hi;
}

std::string WholeRange(int64_t lo, int64_t hi) { return "from " + std::to_string(lo) + " to " + std::to_string(hi); }
std::string Range(double lo, double hi) { return "from " + JsonReader::NumberText(lo) + " to " + JsonReader::NumberText(hi); }

// Runs one typed read; an error of the JSON library itself becomes the data error of that place.
template <class F>
auto Guarded(const JsonReader& r, const std::string& key, F&& read) {
    // Only the library's exceptions are caught. A DataError thrown by Fail inside the read passes
    // through unchanged, with the more exact place it already names.
    try {
        return read();
    } catch (const nlohmann::json::exception& e) {
        // Fail does not return, so this branch needs no value.
        r.Fail(key, JsonReader::Problem(e));
    }
}
}

nlohmann::json JsonReader::Load(const std::string& path) {
    std::string text, problem;
    // Nothing has been parsed yet, so the place is just the word "file" instead of a line and
    // column.
    if (!Files::ReadRegular(path, Files::kDataFileBytes, text, problem)) throw DataError(path, "file", problem);
    nlohmann::json doc;
    PlacedParse parse(doc);
    try {
        // The last two flags demand that the whole text is one document, with nothing left after
        // it, and let comments be skipped.
        nlohmann::json::sax_parse(text, &parse, nlohmann::json::input_format_t::json, true, true);
    } catch (const nlohmann::json::exception& e) {
        // An error that the library still throws brings no offset, so the root stands as its
        // place.
        throw DataError(path, "/", Problem(e));
    }
    if (parse.failed) throw DataError(path, LineAndColumn(text, parse.offset), parse.problem);
    return doc;
}

std::string JsonReader::Problem(const nlohmann::json::exception& e) {
    std::string what = e.what();
    // "[json.exception.type_error.302] type must be string" becomes "type must be string". Text
    // without the prefix, or without its closing bracket and space, is returned whole.
    if (what.rfind("[json.exception.", 0) == 0) {
        auto end = what.find("] ");
        if (end != std::string::npos) what = what.substr(end + 2);
    }
    return what;
}

std::string JsonReader::NumberText(double v) {
    char buf[64];
    // Fixed notation keeps 0.00001 from being shown as 1e-05. From 1e9 up the general form is
    // used, or the default bound FLT_MAX would print as 39 digits.
    auto fmt = std::fabs(v) < 1e9 ? std::chars_format::fixed : std::chars_format::general;
    auto res = std::to_chars(buf, buf + sizeof buf, v, fmt);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buf, res.ptr);
}

JsonReader::JsonReader(const std::string& file, const nlohmann::json& node, std::string path)
    : file_(file), node_(node), path_(std::move(path)) {}

void JsonReader::Fail(const std::string& key, const std::string& problem) const {
    // An empty key means the node itself. Path "/cell" with key "mass" gives "/cell/mass"; an
    // empty path with an empty key gives "/". The key may hold several steps, such as "palette/2".
    throw DataError(file_, (path_.empty() && key.empty()) ? "/" : path_ + (key.empty() ? "" : "/" + key), problem);
}

const nlohmann::json& JsonReader::Get(const std::string& key) const {
    // In a list, a key is the entry's index.
    if (node_.is_array() && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos && key.size() < 10) {
        // Digits only and at most nine of them, so the conversion cannot throw or overflow. Any
        // other key on a list falls through to the object check and fails there.
        const size_t i = std::stoul(key);
        if (i >= node_.size()) Fail(key, "missing");
        return node_[i];
    }
    if (!node_.is_object()) Fail("", "expected an object");
    auto it = node_.find(key);
    if (it == node_.end()) Fail(key, "missing");
    return *it;
}

// False for a list even where Get would accept the index as a key. A key whose value is null
// counts as present.
bool JsonReader::Has(const std::string& key) const { return node_.is_object() && node_.contains(key); }

// The child's type is not checked here; a wrong one shows at the first read from it.
JsonReader JsonReader::Child(const std::string& key) const { return JsonReader(file_, Get(key), path_ + "/" + key); }

JsonReader JsonReader::At(size_t i) const {
    if (!node_.is_array() || i >= node_.size()) Fail(std::to_string(i), "missing array entry");
    return JsonReader(file_, node_[i], path_ + "/" + std::to_string(i));
}

size_t JsonReader::Size() const {
    if (!node_.is_array()) Fail("", "expected an array");
    return node_.size();
}

float JsonReader::Float(const std::string& key, double lo, double hi) const {
    return Guarded(*this, key, [&] {
        double d;
        // Fail throws, so d is never used unset. The default bounds also keep the cast to float in
        // range: 1e300 is refused here.
        if (!NumberWithin(Get(key), lo, hi, d)) Fail(key, "expected a number " + Range(lo, hi));
        return static_cast<float>(d);
    });
}

int32_t JsonReader::Int(const std::string& key, int64_t lo, int64_t hi) const {
    return Guarded(*this, key, [&] {
        int64_t i;
        if (!WholeNumber(Get(key), lo, hi, i)) Fail(key, "expected a whole number " + WholeRange(lo, hi));
        // The range check is what makes this cast exact, so a caller's own bounds must stay within
        // 32 bits.
        return static_cast<int32_t>(i);
    });
}

bool JsonReader::Bool(const std::string& key) const {
    return Guarded(*this, key, [&] {
        const auto& v = Get(key);
        // No conversion is made: 0, 1 and the text "true" are refused.
        if (!v.is_boolean()) Fail(key, "expected true or false");
        return v.get<bool>();
    });
}

std::string JsonReader::String(const std::string& key) const {
    return Guarded(*this, key, [&] {
        const auto& v = Get(key);
        if (!v.is_string()) Fail(key, "expected a text");
        return v.get<std::string>();
    });
}

std::string JsonReader::StringOr(const std::string& key, const std::string& def) const {
    // The default covers only an absent key. A key that is there with a value of another type,
    // null included, still fails.
    return Has(key) ? String(key) : def;
}

Color JsonReader::ToColor(const JsonReader& r, const nlohmann::json& v, const std::string& place) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) r.Fail(place, "expected a colour [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so [0.2, 0.4, 1] gives an opaque colour. Parts on a 0 to 255 scale fail
    // the check below.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        double d;
        if (!NumberWithin(v[i], 0.0, 1.0, d)) r.Fail(place, "colour parts must be numbers from 0 to 1");
        c[i] = static_cast<float>(d);
    }
    return {c[0], c[1], c[2], c[3]};
}

Color JsonReader::ColorValue(const std::string& key) const {
    return Guarded(*this, key, [&] { return ToColor(*this, Get(key), key); });
}

std::vector<Color> JsonReader::ColorArray(const std::string& key) const {
    return Guarded(*this, key, [&] {
        const auto& v = Get(key);
        if (!v.is_array() || v.empty()) Fail(key, "expected a non-empty list of colours");
        std::vector<Color> out;
        // The index goes into the place, so a bad third colour of "palette" is reported at
        // "palette/2".
        for (size_t i = 0; i < v.size(); ++i) out.push_back(ToColor(*this, v[i], key + "/" + std::to_string(i)));
        return out;
    });
}

Vector2 JsonReader::Vec2(const std::string& key, double lo, double hi) const {
    return Guarded(*this, key, [&] {
        const auto& v = Get(key);
        double x, y;
        // The size test must stay ahead of v[0] and v[1]: indexing a constant list past its end is
        // undefined.
        if (!v.is_array() || v.size() != 2 || !NumberWithin(v[0], lo, hi, x) || !NumberWithin(v[1], lo, hi, y))
            Fail(key, "expected [x, y], numbers " + Range(lo, hi));
        return Vector2{static_cast<float>(x), static_cast<float>(y)};
    });
}

std::array<int32_t, 2> JsonReader::IntPair(const std::string& key, int64_t lo, int64_t hi) const {
    return Guarded(*this, key, [&] {
        const auto& v = Get(key);
        int64_t a, b;
        if (!v.is_array() || v.size() != 2 || !WholeNumber(v[0], lo, hi, a) || !WholeNumber(v[1], lo, hi, b))
            Fail(key, "expected [lower, upper], whole numbers " + WholeRange(lo, hi));
        // Equal bounds are refused as well: [5, 5] fails, [5, 6] passes.
        if (a >= b) Fail(key, "lower bound must be below the upper bound");
        return std::array<int32_t, 2>{static_cast<int32_t>(a), static_cast<int32_t>(b)};
    });
}

std::vector<int32_t> JsonReader::IntArray(const std::string& key, int64_t lo, int64_t hi) const {
    return Guarded(*this, key, [&] {
        const auto& v = Get(key);
        if (!v.is_array()) Fail(key, "expected a list of whole numbers " + WholeRange(lo, hi));
        // Unlike ColorArray, an empty list is accepted and gives an empty vector.
        std::vector<int32_t> out;
        for (size_t i = 0; i < v.size(); ++i) {
            int64_t n;
            if (!WholeNumber(v[i], lo, hi, n)) Fail(key + "/" + std::to_string(i), "expected a whole number " + WholeRange(lo, hi));
            out.push_back(static_cast<int32_t>(n));
        }
        return out;
    });
}
