/*
 * Reads the nickname table from a text file and checks it as a whole. Load reads the file, Parse
 * splits it into lines, and DecodeUtf8 turns each line into code points so that length and
 * forbidden characters are judged by character, not by byte. The first problem stops the work and
 * is returned with its place; the shared table is replaced only after everything has passed.
 */
#include "bots/NickNameList.h"
#include "platform/Files.h"

std::vector<std::string> NickNameList::names_;

std::optional<std::u32string> NickNameList::DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        size_t n;
        char32_t cp, min;
        if (b0 < 0x80) { out.push_back(b0); ++i; continue; }
        // The lead byte tells how many continuation bytes follow and gives the top bits; min is
        // the smallest value that needs this length. C3 A9 starts with cp = 3, and the loop makes
        // it (3 << 6) | 0x29 = 233.
        if ((b0 & 0xE0) == 0xC0) { n = 1; cp = b0 & 0x1F; min = 0x80; }
        else if ((b0 & 0xF0) == 0xE0) { n = 2; cp = b0 & 0x0F; min = 0x800; }
        else if ((b0 & 0xF8) == 0xF0) { n = 3; cp = b0 & 0x07; min = 0x10000; }
        else return std::nullopt;
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return std::nullopt;
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Comparing with min rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

namespace {
std::optional<NickNameList::Problem> ParseLines(const std::string& text, std::vector<std::string>& out) {
    using Problem = NickNameList::Problem;
    constexpr size_t kMaxLength = NickNameList::kMaxLength;
    constexpr size_t kCount = NickNameList::kCount;
    out.clear();
    std::string body = text;
    if (body.rfind("\xEF\xBB\xBF", 0) == 0) body.erase(0, 3);  // a byte-order mark some editors write
    size_t start = 0, line = 0, count = 0;
    while (start < body.size()) {
        ++line;
        size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        std::string name = body.substr(start, end - start);
        // A final line end puts start at the end of the body and the loop stops, so it adds no
        // empty last line. An empty line anywhere before that is still reported.
        start = end + 1;
        if (!name.empty() && name.back() == '\r') name.pop_back();
        const std::string place = "line " + std::to_string(line);
        auto cps = NickNameList::DecodeUtf8(name);
        if (!cps) return Problem{place, "is not valid UTF-8 text"};
        if (cps->empty()) return Problem{place, "is empty: every line holds one nickname"};
        if (cps->size() > kMaxLength)
            return Problem{place, "'" + name + "' is longer than " + std::to_string(kMaxLength) + " characters"};
        for (char32_t c : *cps) {
            // Blanks would make a name read as a nameless bot; control characters do not draw.
            if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0xA0) || c == 0x2028 || c == 0x2029 || c == 0xFEFF ||
                (c >= 0x2000 && c <= 0x200F) || c == 0x3000)
                return Problem{place, "'" + name + "' holds a blank or control character"};
        }
        // Past the table's size the names are only counted, for the message.
        if (++count <= kCount) out.push_back(std::move(name));
    }
    if (count != kCount)
        return Problem{"file", "holds " + std::to_string(count) + " nicknames; the game needs " +
                                   std::to_string(kCount)};
    return std::nullopt;
}
}

std::optional<NickNameList::Problem> NickNameList::Parse(const std::string& text, std::vector<std::string>& out) {
    auto p = ParseLines(text, out);
    // ParseLines may have stored some names before it met the problem; the caller gets none of
    // them.
    if (p) out.clear();
    return p;
}

std::optional<NickNameList::Problem> NickNameList::Load(const std::string& path) {
    // The table is small: a cap far above it keeps a device or a huge file from filling the memory.
    std::string text, problem;
    if (!Files::ReadRegular(path, Files::kDataFileBytes, text, problem)) return Problem{"file", problem};
    std::vector<std::string> names;
    if (auto p = Parse(text, names)) return p;
    // Reached only with a complete table, so a failed load keeps the earlier names.
    names_ = std::move(names);
    return std::nullopt;
}
