#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The nicknames bots pose with: one fixed table, read from the game data when the scene is built
// and only read afterwards (bots pick entries by a uniform random index).
class NickNameList {
public:
    static constexpr size_t kCount = 971;
    // Longest nickname, in characters: labels stay short enough to read over a small cell.
    static constexpr size_t kMaxLength = 16;

    struct Problem {
        std::string place;  // "line 12", or "file"
        std::string problem;
    };

    static const std::vector<std::string>& nameList() { return names_; }

    // Reads one nickname a line (UTF-8, a trailing line end and "\r\n" ends allowed). Every line
    // must hold one name of 1 to kMaxLength characters, no blanks or control characters, and
    // there must be exactly kCount of them. On success the table takes them; on a problem the
    // table is left as it was.
    static std::optional<Problem> Load(const std::string& path);
    static std::optional<Problem> Parse(const std::string& text, std::vector<std::string>& out);

    // The code points of valid UTF-8 text; nothing for broken text (bad or overlong sequences,
    // surrogates, values past U+10FFFF).
    static std::optional<std::u32string> DecodeUtf8(const std::string& s);

private:
    static std::vector<std::string> names_;
};
