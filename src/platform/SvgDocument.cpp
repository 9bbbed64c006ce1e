/*
 * Turns SVG text into a pixel surface, after holding the text to a small subset of SVG. Check runs
 * Refusal, a single pass over the text that matches tags, allows listed elements and attributes
 * only, and collects the numbers that decide how far the drawing reaches. Parse hands the text to
 * librsvg only when that pass found no reason to refuse it, and keeps the size it measured. Render
 * then fits that size into a square, draws through cairo and converts the pixels for SDL. Failures
 * come back as a null result with the reason in `problem`.
 */
#include "platform/SvgDocument.h"
#include <SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {
// What an attribute holds: lengths and number lists are held to plain numbers of bounded reach;
// the rest (colours, opacities, keywords, names) cannot make the drawing larger or slower.
enum class Value { Length, Numbers, Transform, ViewBox, Other };

// The value kind picks the parser that Refusal runs on the attribute's text, so a new entry in the
// table below must have the kind that measures its numbers.
struct AttributeKind {
    std::string_view name;
    Value value;
};
// The attributes the art is drawn with.
constexpr AttributeKind kAttributes[] = {
    {"x", Value::Length},         {"y", Value::Length},          {"x1", Value::Length},
    {"y1", Value::Length},        {"x2", Value::Length},         {"y2", Value::Length},
    {"cx", Value::Length},        {"cy", Value::Length},         {"r", Value::Length},
    {"rx", Value::Length},        {"ry", Value::Length},         {"width", Value::Length},
    {"height", Value::Length},    {"stroke-width", Value::Length}, {"d", Value::Numbers},
    {"points", Value::Numbers},   {"transform", Value::Transform}, {"viewBox", Value::ViewBox},
    {"fill", Value::Other},       {"stroke", Value::Other},      {"stroke-linejoin", Value::Other},
    {"stroke-linecap", Value::Other}, {"fill-opacity", Value::Other}, {"stroke-opacity", Value::Other},
    {"opacity", Value::Other},    {"stop-color", Value::Other},  {"stop-opacity", Value::Other},
    {"offset", Value::Other},     {"gradientUnits", Value::Other}, {"id", Value::Other},
    {"xmlns", Value::Other},
};
// The elements the art is drawn with.
constexpr std::string_view kElements[] = {"svg",     "g",        "defs",           "path",           "circle",
                                          "ellipse", "rect",     "line",           "polyline",       "polygon",
                                          "linearGradient",      "radialGradient", "stop"};

// Matches the exact spelling, case included. A null result makes Refusal turn the whole text down,
// so an attribute missing from the table is never skipped silently.
const AttributeKind* FindAttribute(std::string_view name) {
    for (const auto& a : kAttributes)
        if (a.name == name) return &a;
    return nullptr;
}

bool KnownElement(std::string_view name) {
    return std::find(std::begin(kElements), std::end(kElements), name) != std::end(kElements);
}

bool XmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// The cast matters: isalnum is undefined for negative values, which bytes above 127 have where
// char is signed.
bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '.' || c == '-';
}
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Gives up to six significant digits without trailing zeros, "12" where std::to_string would write
// "12.000000".
std::string Plain(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The length of the plain number at s[i] ("12", "-.5", "1.5e2"), 0 when none starts there.
size_t NumberLength(std::string_view s, size_t i) {
    size_t p = i, digits = 0;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
    while (p < s.size() && Digit(s[p])) ++p, ++digits;
    if (p < s.size() && s[p] == '.') {
        ++p;
        while (p < s.size() && Digit(s[p])) ++p, ++digits;
    }
    // A sign or a dot alone is no number.
    if (digits == 0) return 0;
    // The exponent counts only when a digit follows it. "2em" therefore gives length 1 and leaves
    // "em" for the caller to refuse, while "1.5e2" is taken whole with length 5.
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        size_t q = p + 1;
        if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
        if (q < s.size() && Digit(s[q])) {
            while (q < s.size() && Digit(s[q])) ++q;
            p = q;
        }
    }
    return p - i;
}

double ToNumber(std::string_view s) {
    // Long digit runs are not the art's; they read as too large rather than as some rounding.
    if (s.size() > 32) return HUGE_VAL;
    // The copy supplies the terminating NUL that strtod needs and a string_view lacks. Values
    // beyond the range of double, such as "1e999", come back infinite, like the long runs above,
    // and fail the callers' checks.
    return std::strtod(std::string(s).c_str(), nullptr);
}

// A length held to the plain form "12", "12.5", "1.5e2" with an optional "px": other units,
// percentages and white space would scale what the check measured.
bool PlainLength(std::string_view s, double& out) {
    // "px" alone is too short to lose its suffix and is then refused as no number.
    if (s.size() > 2 && s.substr(s.size() - 2) == "px") s.remove_suffix(2);
    const size_t n = NumberLength(s, 0);
    // The number must fill the whole text: in "50%" it covers 2 of 3 characters, so the length is
    // refused. Negative lengths pass here; Refusal tests the sign of the root's size itself.
    if (n == 0 || n != s.size()) return false;
    out = ToNumber(s);
    return std::isfinite(out);
}

// Every number of a path's data or a list of points; false when something else than numbers,
// path commands, white space and commas is in it.
bool NumbersOf(std::string_view s, std::vector<double>& out) {
    // Numbers are tried first, so a sign can start the next one without a separator: "M10-5L3"
    // gives 10, -5 and 3. The strchr below would also match a NUL, as it finds the terminator of
    // its list; Refusal has turned such texts away before this runs.
    for (size_t i = 0; i < s.size();) {
        const size_t n = NumberLength(s, i);
        if (n > 0) {
            out.push_back(ToNumber(s.substr(i, n)));
            i += n;
        } else if (XmlSpace(s[i]) || s[i] == ',' || std::strchr("MmZzLlHhVvCcSsQqTtAa", s[i])) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// "min-x min-y width height": plain numbers apart by spaces, tabs or commas.
bool ViewBoxOf(std::string_view s, double v[4]) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            const size_t from = i;
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
            // A separator is required, so "0 0 24-5" is refused here although a path's data may be
            // written that way.
            if (i == from) return false;
        }
        const size_t n = NumberLength(s, i);
        if (n == 0) return false;
        v[k] = ToNumber(s.substr(i, n));
        if (!std::isfinite(v[k])) return false;
        i += n;
    }
    while (i < s.size() && s[i] == ' ') ++i;
    // Anything left after the fourth number refuses the text. The signs of width and height are
    // not judged here; Refusal does that for the root.
    return i == s.size();
}

// A list of transform functions; `stretch` is a bound of how much it can lengthen anything (the
// product of each function's largest stretch), `numbers` its arguments.
bool TransformOf(std::string_view s, double& stretch, std::vector<double>& numbers) {
    stretch = 1;
    size_t i = 0;
    auto skip = [&] {
        while (i < s.size() && (XmlSpace(s[i]) || s[i] == ',')) ++i;
    };
    for (skip(); i < s.size(); skip()) {
        const size_t from = i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
        const std::string_view name = s.substr(from, i - from);
        while (i < s.size() && XmlSpace(s[i])) ++i;
        if (i >= s.size() || s[i] != '(') return false;
        ++i;
        std::vector<double> a;
        for (skip(); i < s.size() && s[i] != ')'; skip()) {
            const size_t n = NumberLength(s, i);
            // Six is the most that any accepted function takes (matrix), so a longer list is
            // refused before it can grow.
            if (n == 0 || a.size() == 6) return false;
            a.push_back(ToNumber(s.substr(i, n)));
            i += n;
        }
        if (i >= s.size()) return false;
        ++i;  // ')'
        const size_t k = a.size();
        // The argument count is tested before an argument is read, which keeps a[0] and a[k - 1]
        // valid for an empty list. With one scale argument both are the same element. The matrix
        // factor is the root of the summed squares, which is never below the true largest stretch;
        // its last two arguments only shift. A skew of 45 degrees gives a factor of about 2.
        double f = 1;
        if (name == "translate" && (k == 1 || k == 2)) f = 1;
        else if (name == "rotate" && (k == 1 || k == 3)) f = 1;
        else if (name == "scale" && (k == 1 || k == 2)) f = std::max(std::fabs(a[0]), std::fabs(a[k - 1]));
        else if (name == "matrix" && k == 6) f = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]);
        else if ((name == "skewX" || name == "skewY") && k == 1) f = 1 + std::fabs(std::tan(a[0] * M_PI / 180));
        else return false;
        stretch *= f;
        numbers.insert(numbers.end(), a.begin(), a.end());
    }
    // An infinite argument to scale, matrix or a skew ends here, since the product is then
    // infinite or not a number. Those of translate and rotate are left to the reach check in
    // Refusal.
    return std::isfinite(stretch);
}

// One element whose closing tag is still awaited; Refusal keeps these as a stack.
struct Open {
    std::string name;
    double stretch;  // of the transforms from the root down to this element
};

// The reason a text is refused, or "" when it is plain art; its declared size in w and h.
std::string Refusal(const std::string& d, int maxSide, double& w, double& h) {
    // This comes first because later steps, such as the strchr in NumbersOf, rely on there being
    // no NUL.
    if (d.find('\0') != std::string::npos) return "not SVG text (it holds NUL bytes)";
    if (d.size() > SvgDocument::kMaxBytes)
        return "not plain art (" + std::to_string(d.size()) + " bytes; at most " +
               std::to_string(SvgDocument::kMaxBytes) + ")";
    const std::string noRoot = "not an SVG (no <svg> element at its root)";
    const std::string inTag = "not a plain SVG (it ends inside a tag)";
    size_t i = 0;
    // A UTF-8 byte order mark may stand before the XML declaration. The declaration is accepted at
    // this place only, and the white space test keeps names that merely begin with "xml" out.
    if (d.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    if (d.compare(i, 5, "<?xml") == 0 && i + 5 < d.size() && XmlSpace(d[i + 5])) {
        const size_t e = d.find("?>", i);
        if (e == std::string::npos) return inTag;
        i = e + 2;
    }
    std::vector<Open> open;
    bool rootSeen = false, rootClosed = false, hasW = false, hasH = false, hasBox = false;
    std::string wText, hText, boxText;
    int elements = 0;
    double stretch = 1;  // the largest of any element
    std::vector<std::pair<std::string, double>> reach;  // each checked number, named by its attribute
    while (i < d.size()) {
        if (d[i] != '<') {
            // Text may stand inside elements (where it is not drawn), white space only outside.
            if (open.empty() && !XmlSpace(d[i]))
                return rootSeen ? "not a plain SVG (text after the <svg> element)" : noRoot;
            ++i;
            continue;
        }
        if (d.compare(i, 4, "<!--") == 0) {
            // The search starts after the four opening characters, so "<!-->" does not close
            // itself. Nothing inside a comment is measured or counted.
            const size_t e = d.find("-->", i + 4);
            if (e == std::string::npos) return "not a plain SVG (it ends inside a comment)";
            i = e + 3;
            continue;
        }
        // Comments are already handled, so what is left with '!' or '?' is a DOCTYPE, CDATA or a
        // processing instruction. A DOCTYPE could define entities, whose content this pass would
        // not see.
        if (i + 1 < d.size() && (d[i + 1] == '!' || d[i + 1] == '?'))
            return rootSeen || open.size() ? "not a plain SVG (a declaration, CDATA or processing instruction in it)"
                                           : noRoot;
        ++i;
        const bool end = i < d.size() && d[i] == '/';
        if (end) ++i;
        const size_t nameFrom = i;
        while (i < d.size() && NameChar(d[i])) ++i;
        if (i >= d.size()) return inTag;
        const std::string name = d.substr(nameFrom, i - nameFrom);
        if (end) {
            while (i < d.size() && XmlSpace(d[i])) ++i;
            if (i >= d.size()) return inTag;
            if (d[i] != '>') return "not a plain SVG (a malformed </" + name + ">)";
            // The innermost open element must be the one closed: "<g><path></g>" is refused
            // because path is still open.
            if (open.empty() || open.back().name != name)
                return "not a plain SVG (</" + name + "> where " + (open.empty() ? "nothing" : "<" + open.back().name + ">") +
                       " is open)";
            ++i;
            open.pop_back();
            // From here on only white space and comments may follow.
            if (open.empty()) rootClosed = true;
            continue;
        }
        if (!rootSeen && name != "svg") return noRoot;
        if (rootSeen && name == "svg") return "not a plain SVG (more than one <svg> element)";
        if (rootClosed) return "not a plain SVG (a second element at its root)";
        if (!KnownElement(name)) return "not plain art (it has a <" + name + "> element)";
        const bool root = !rootSeen;
        rootSeen = true;
        if (++elements > SvgDocument::kMaxElements)
            return "not plain art (more than " + std::to_string(SvgDocument::kMaxElements) + " elements)";
        // The stack holds the ancestors of this element, so with kMaxDepth of them open it would
        // lie one level too deep. Self-closing elements are held to this as well.
        if (static_cast<int>(open.size()) >= SvgDocument::kMaxDepth)
            return "not plain art (elements nested more than " + std::to_string(SvgDocument::kMaxDepth) + " deep)";
        // Starts from the parent's product: an element with scale(3) inside a group with scale(2)
        // ends at 6.
        double mine = open.empty() ? 1 : open.back().stretch;
        bool selfClosing = false;
        // Reads attributes until '>' or '/>' ends the tag. Each round begins with the white space
        // before the attribute, and `before` records whether there was some.
        for (;;) {
            const size_t before = i;
            while (i < d.size() && XmlSpace(d[i])) ++i;
            if (i >= d.size()) return inTag;
            if (d[i] == '>') {
                ++i;
                break;
            }
            if (d[i] == '/') {
                if (i + 1 >= d.size()) return inTag;
                if (d[i + 1] != '>') return "not a plain SVG (a '/' inside <" + name + ">)";
                i += 2;
                selfClosing = true;
                break;
            }
            // Attributes stand apart from the name and from each other.
            const bool apart = i > before;
            const size_t attrFrom = i;
            while (i < d.size() && NameChar(d[i])) ++i;
            const std::string attr = d.substr(attrFrom, i - attrFrom);
            if (attr.empty() || !apart) return "not a plain SVG (a malformed attribute in <" + name + ">)";
            while (i < d.size() && XmlSpace(d[i])) ++i;
            // At the end of the text this test is passed over; the step below then goes beyond the
            // end and the size check after the white space reports the unfinished tag.
            if (i < d.size() && d[i] != '=') return "not a plain SVG (a malformed attribute in <" + name + ">)";
            ++i;
            while (i < d.size() && XmlSpace(d[i])) ++i;
            if (i >= d.size()) return inTag;
            const char quote = d[i];
            if (quote != '"' && quote != '\'') return "not a plain SVG (an unquoted attribute in <" + name + ">)";
            // A value runs to the same kind of quote that opened it, so the other kind may stand
            // inside.
            const size_t valueFrom = ++i;
            while (i < d.size() && d[i] != quote) ++i;
            if (i >= d.size()) return inTag;
            const std::string value = d.substr(valueFrom, i - valueFrom);
            ++i;
            // Entities could spell any number the checks below would not see.
            if (value.find_first_of("<&") != std::string::npos)
                return "not a plain SVG (the " + attr + " of <" + name + "> holds '<' or '&')";
            const AttributeKind* kind = FindAttribute(attr);
            if (!kind) return "not plain art (<" + name + "> has the attribute '" + attr + "')";
            // The root's size texts are kept and judged after the loop, because the three
            // attributes may come in any order and a missing side is taken from the viewBox.
            if (root && attr == "width") hasW = true, wText = value;
            if (root && attr == "height") hasH = true, hText = value;
            if (root && attr == "viewBox") hasBox = true, boxText = value;
            std::vector<double> numbers;
            bool ok = true;
            double v = 0, box[4];
            // Each checked kind must leave its numbers in `numbers`, or the reach check at the end
            // never sees them. A failed parser may leave partial values there; they are dropped
            // because a false `ok` returns below.
            switch (kind->value) {
            case Value::Length: ok = PlainLength(value, v), numbers.push_back(v); break;
            case Value::Numbers: ok = NumbersOf(value, numbers); break;
            case Value::ViewBox: ok = ViewBoxOf(value, box), numbers.assign(box, box + 4); break;
            case Value::Transform: {
                double f = 1;
                ok = TransformOf(value, f, numbers);
                // The element's own transform also applies to its other attributes, which may
                // already have been read. Numbers are therefore collected now and compared only
                // when all stretches are known.
                mine *= f;
                break;
            }
            case Value::Other: break;
            }
            if (!ok) {
                if (root && (attr == "width" || attr == "height"))
                    return "has a width or height that is not a plain number of pixels";
                if (root && attr == "viewBox") return "has a viewBox that is not four plain numbers with a positive size";
                return "not plain art (the " + attr + " of <" + name + "> is not plain numbers)";
            }
            // The root's width and height are pixels, held to the size cap below; every other
            // number is in user units.
            if (root && (attr == "width" || attr == "height")) continue;
            for (double n : numbers) reach.emplace_back(attr, n);
        }
        // One maximum serves the whole document, so a number is judged by the strongest transform
        // anywhere, even if that one does not apply to it. This can refuse more than needed but
        // not less. Starting at 1, it gives no credit for shrinking.
        stretch = std::max(stretch, mine);
        // A self-closing element has no closing tag to wait for and so never goes on the stack; a
        // self-closing root ends the document at once.
        if (!selfClosing) open.push_back({name, mine});
        else if (root) rootClosed = true;
    }
    if (!rootSeen) return noRoot;
    if (!open.empty()) return "not a plain SVG (its <" + open.back().name + "> is never closed)";

    double box[4] = {0, 0, 0, 0};
    if (hasBox && (!ViewBoxOf(boxText, box) || !(box[2] > 0) || !(box[3] > 0)))
        return "has a viewBox that is not four plain numbers with a positive size";
    if ((hasW && !PlainLength(wText, w)) || (hasH && !PlainLength(hText, h)))
        return "has a width or height that is not a plain number of pixels";
    // With a viewBox of "0 0 24 12" and neither width nor height, the size becomes 24 x 12.
    // Without a viewBox the box is still zero, and the next test refuses a missing side.
    if (!hasW) w = box[2];
    if (!hasH) h = box[3];
    // Written as a negated comparison so that zero, negative and not-a-number values are all
    // refused.
    if (!(w > 0) || !(h > 0)) return "declares no size (a positive width and height, or a viewBox)";
    if (w > maxSide || h > maxSide)
        return "declares " + Plain(w) + " x " + Plain(h) + " pixels; at most " + std::to_string(maxSide) + " x " +
               std::to_string(maxSide) + " are drawn";
    // Drawn into the largest square, a user unit is this many pixels at most; through the
    // transforms, `stretch` times more.
    const double unit = SvgDocument::kMaxRenderPixels / (hasBox ? std::max(box[2], box[3]) : std::max(w, h));
    // A tiny but positive size can make these quotients overflow. The smaller side is tested too,
    // because Render divides by both sides.
    if (!std::isfinite(unit) || !std::isfinite(SvgDocument::kMaxRenderPixels / std::min(w, h)))
        return "declares no size (a positive width and height, or a viewBox)";
    // With 100 pixels per unit and a stretch of 2, a coordinate of 30 reaches 6000 pixels, and
    // that is held against kMaxReach. The negated comparison also refuses infinite numbers from
    // ToNumber and a not-a-number product such as 0 times infinity.
    for (const auto& [attr, n] : reach)
        if (!(std::fabs(n) * unit * stretch <= SvgDocument::kMaxReach))
            return "not plain art (its " + attr + " reaches " + Plain(n) + ", too far for a picture of its size)";
    return "";
}
}  // namespace

// w and h are meant for use only when this returns true: a refusal late in the pass can leave them
// partly or wholly filled.
bool SvgDocument::Check(const std::string& text, int maxSide, double& w, double& h, std::string& problem) {
    w = h = 0;
    problem = Refusal(text, maxSide, w, h);
    return problem.empty();
}

std::unique_ptr<SvgDocument> SvgDocument::Parse(const std::string& text, int maxSide, std::string& problem) {
    double w = 0, h = 0;
    if (!Check(text, maxSide, w, h, problem)) return nullptr;
    GError* error = nullptr;
    // The handle belongs to the document made below, whose destructor drops the reference. On
    // failure the message is copied into `problem` before the error that holds it is freed.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!handle) {
        problem = std::string("not a valid SVG (") + (error ? error->message : "the parser gave no reason") + ")";
        if (error) g_error_free(error);
        return nullptr;
    }
    return std::unique_ptr<SvgDocument>(new SvgDocument(handle, w, h));
}

SvgDocument::~SvgDocument() { g_object_unref(handle_); }

// Returns a new surface that the caller must free, or null with `problem` set. The result may be
// smaller than the square on one side; it is not padded.
SDL_Surface* SvgDocument::Render(int pixels, std::string& problem) const {
    if (pixels < 1 || pixels > kMaxRenderPixels) {
        problem = "cannot be drawn " + std::to_string(pixels) + " pixels wide";
        return nullptr;
    }
    // Fit the declared size into the square, as large as it goes.
    const double scale = std::min(pixels / w_, pixels / h_);
    // Rounding up keeps a partly covered last column. The clamp catches a product that rounding
    // pushed just above `pixels`, which would otherwise give one column too many.
    const int sw = std::clamp(static_cast<int>(std::ceil(w_ * scale)), 1, pixels);
    const int sh = std::clamp(static_cast<int>(std::ceil(h_ * scale)), 1, pixels);
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    // cairo reports failure through the status of the surface, not with a null pointer, and the
    // failed surface is still destroyed.
    if (cairo_surface_status(canvas) != CAIRO_STATUS_SUCCESS) {
        problem = std::string("no canvas to draw it on (") + cairo_status_to_string(cairo_surface_status(canvas)) + ")";
        cairo_surface_destroy(canvas);
        return nullptr;
    }
    cairo_t* cr = cairo_create(canvas);
    // The viewport keeps the unrounded size, so rounding the canvas to whole pixels does not
    // distort the picture.
    const RsvgRectangle viewport{0, 0, w_ * scale, h_ * scale};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(handle_, cr, &viewport, &error) && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // cairo requires a flush before its pixel memory is read directly, as the loop below does.
    cairo_surface_flush(canvas);
    // Stays null on both failure paths, which fall through to the shared cleanup at the end
    // instead of returning early.
    SDL_Surface* out = nullptr;
    if (!drawn) {
        problem = std::string("cannot be drawn (") + (error ? error->message : "the renderer gave no reason") + ")";
    } else if (!(out = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888))) {
        problem = std::string("no surface for it (") + SDL_GetError() + ")";
    } else {
        // cairo's pixels are the same 32-bit words with the colour multiplied by its alpha;
        // textures are blended with straight alpha.
        const unsigned char* src = cairo_image_surface_get_data(canvas);
        const int stride = cairo_image_surface_get_stride(canvas);
        for (int y = 0; y < sh; ++y) {
            // Rows are addressed by byte offset on each side, since cairo's stride and SDL's pitch
            // may differ and either may exceed sw * 4.
            const auto* from = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
            auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch);
            for (int x = 0; x < sw; ++x) {
                const uint32_t p = from[x], a = p >> 24;
                // Alpha 0 would divide by zero below, and at 255 the multiplied and straight
                // colours are equal.
                if (a == 0 || a == 255) {
                    to[x] = a == 0 ? 0 : p;
                    continue;
                }
                // Divides the alpha out again, with a / 2 added to round to nearest: colour 64 at
                // alpha 128 gives (16320 + 64) / 128 = 128. The cap keeps a colour larger than its
                // alpha from spilling into the neighbouring channel.
                auto un = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 255) * 255 + a / 2) / a) << shift; };
                to[x] = a << 24 | un(16) | un(8) | un(0);
            }
        }
    }
    if (error) g_error_free(error);
    cairo_surface_destroy(canvas);
    return out;
}
