/*
 * Vets a hello before GameServer::Greet gives its sender a cell. FromCatalogue runs in the
 * server's constructor and turns the catalogue into index limits; Check then holds each hello
 * against those limits, the allowed colours and the nickname rule, and returns the first reason to
 * refuse. No state is kept here: the caller holds the Rules.
 */
#include "server/HelloCheck.h"
#include "world/JsonReader.h"
#include <algorithm>

HelloCheck::Rules HelloCheck::FromCatalogue(const std::string& cataloguePath, const std::vector<QuantizedColor>& colours,
                                            size_t nicknameCharacters) {
    const nlohmann::json doc = JsonReader::Load(cataloguePath);
    Rules rules;
    rules.nicknameCharacters = nicknameCharacters;
    rules.colours = colours;
    // A kind that is absent or not an array adds nothing. The contains test has to come first,
    // since indexing a const json by a missing key is undefined.
    for (const char* kind : {"classicSkins", "movingSkins", "premiumSkins", "glassesSkins", "specialSkins"})
        if (doc.contains(kind) && doc[kind].is_array()) rules.skins += static_cast<uint32_t>(doc[kind].size());
    if (doc.contains("fonts") && doc["fonts"].is_array()) rules.fonts = static_cast<uint32_t>(doc["fonts"].size());
    return rules;
}

bool HelloCheck::NicknameAllowed(const std::string& name, size_t characters) {
    size_t count = 0;
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<uint8_t>(name[i]);
        size_t length = 0;
        uint32_t code = 0;
        if (lead < 0x80) length = 1, code = lead;
        else if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07;
        else return false;
        if (i + length > name.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(name[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode's range are not text.
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table gives the smallest value each length may encode: C0 80 decodes to 0, below
        // 0x80 for two bytes, and is refused.
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        // Control characters would break the labels and the logs the name is written into.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
        i += length;
        // Counts code points, not bytes: C3 A9 is one character. An empty name never gets here and
        // is allowed.
        if (++count > characters) return false;
    }
    return true;
}

std::optional<RefusalReason> HelloCheck::Check(const HelloMessage& hello, const Rules& rules) {
    if (hello.protocolVersion != kProtocolVersion) return RefusalReason::VersionMismatch;
    if (!NicknameAllowed(hello.nickname, rules.nicknameCharacters)) return RefusalReason::BadHello;
    // Indexes start at 0, so a count of 0 refuses every hello.
    if (hello.skin >= rules.skins || hello.font >= rules.fonts) return RefusalReason::BadHello;
    if (std::find(rules.colours.begin(), rules.colours.end(), hello.colour) == rules.colours.end())
        return RefusalReason::BadHello;
    return std::nullopt;
}
