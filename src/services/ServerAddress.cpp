/*
 * Splits typed text into host and port and checks both by their characters alone; no name is
 * looked up.
 */
#include "services/ServerAddress.h"
#include <cctype>

std::optional<ServerAddress> ServerAddress::Parse(const std::string& text) {
    // Splitting at the last colon leaves any earlier one in the host, where the character check
    // rejects it: "a:b:80" fails.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
    const std::string host = text.substr(0, colon), port = text.substr(colon + 1);
    // A host name's length limit; its labels of letters, digits and hyphens, split by dots.
    if (host.size() > 253 || host.front() == '.' || host.front() == '-' || host.back() == '.') return std::nullopt;
    char last = 0;
    for (char c : host) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
        if (!ok || (c == '.' && last == '.')) return std::nullopt;
        last = c;
    }
    // Five digits reach at most 99999, so the sum below cannot overflow.
    if (port.size() > 5) return std::nullopt;
    uint32_t value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return ServerAddress{host, static_cast<uint16_t>(value)};
}
