#pragma once
#include <algorithm>
#include <string>
#include <string_view>

// Edits one value in the text of a data file (JSON with comments) and leaves every other
// character where it was, so a test can damage a shipped file by key, whatever value it ships
// with, and line numbers in the loader's messages still point at the edit.
//
// Replaces the value after the first "key": in text: a [...] array as a whole, a quoted text,
// or a plain value up to the next comma, brace, bracket, comment or line end. Returns the offset of the
// key, or std::string::npos (and leaves text alone) when the key is not there.
inline size_t ReplaceJsonValue(std::string& text, std::string_view key, std::string_view value) {
    const std::string quoted = "\"" + std::string(key) + "\"";
    size_t at = 0;
    for (;; at += quoted.size()) {
        at = text.find(quoted, at);
        if (at == std::string::npos) return at;
        size_t colon = text.find_first_not_of(" \t", at + quoted.size());
        if (colon != std::string::npos && text[colon] == ':') break;  // a key, not a text value
    }
    size_t begin = text.find_first_not_of(" \t\r\n", text.find(':', at + quoted.size()) + 1);
    if (begin == std::string::npos) return std::string::npos;
    size_t end = begin;
    if (text[begin] == '[') {
        for (int depth = 0; end < text.size(); ++end) {
            if (text[end] == '[') ++depth;
            else if (text[end] == ']' && --depth == 0) break;
        }
        ++end;
    } else if (text[begin] == '"') {
        end = text.find('"', begin + 1);
        if (end == std::string::npos) return end;
        ++end;
    } else {
        end = std::min(text.find_first_of(",}]/\r\n", begin), text.size());
        while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    }
    text.replace(begin, end - begin, value);
    return at;
}
