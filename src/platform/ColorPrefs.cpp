#include "platform/ColorPrefs.h"
#include "platform/PlayerPrefs.h"
#include <charconv>

std::string ColorPrefs::Format(Color c) {
    // to_chars without a precision writes the shortest text that parses back to the same float.
    char buf[4 * 24];
    char* p = buf;
    char* const end = buf + sizeof buf;
    const float v[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) *p++ = ',';
        p = std::to_chars(p, end, v[i]).ptr;
    }
    return std::string(buf, p);
}

bool ColorPrefs::Parse(const std::string& text, Color& out) {
    float v[4];
    const char* p = text.data();
    const char* const end = p + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != ',') return false;
            ++p;
        }
        const auto [next, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc()) return false;
        p = next;
    }
    // Fewer than four numbers is no colour; further numbers after the fourth are not read.
    if (p != end && *p != ',') return false;
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}

void ColorPrefs::SetColor(const std::string& key, Color c) { PlayerPrefs::SetString(key, Format(c)); }

Color ColorPrefs::GetColor(const std::string& key) {
    Color c;
    if (!Parse(PlayerPrefs::GetString(key), c)) return Color::clear();
    return c;
}
