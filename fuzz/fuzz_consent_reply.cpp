// The consent check's reply: any bytes give an answer without throwing; only a successful status
// can ask for the panel, and only a reply that is a JSON object naming the member, as true.
#include "services/ServiceStartup.h"
#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the status and whether the transfer worked; the rest is the reply.
    static const long kStatuses[] = {200, 204, 299, 301, 404, 500, 0, 199};
    const long status = kStatuses[data[0] & 7];
    const bool transportOk = (data[0] & 8) == 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool asks = ServiceStartup::ConsentAsked(transportOk, status, body);
    if (!asks) return 0;
    if (!transportOk || status < 200 || status >= 300) __builtin_trap();
    if (body.find(ServiceStartup::kConsentMember) == std::string::npos && body.find('\\') == std::string::npos)
        __builtin_trap();  // the member's name must be in the text, unless written with escapes
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object() || !reply.contains(ServiceStartup::kConsentMember)) __builtin_trap();
    // The same reply as another success status says the same.
    if (!ServiceStartup::ConsentAsked(true, 201, body) || ServiceStartup::ConsentAsked(true, 302, body)) __builtin_trap();
    return 0;
}
