#pragma once
#include "platform/net/NetMessages.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a person may call and dress their cell in: the same nickname rule as the menu's field
// (at most its number of characters, printable text) and the looks the catalogue sells, in the
// colours the match paints cells with. A hello that asks for anything else is refused as a bad
// hello, before any token or seat is looked at.
class HelloCheck {
public:
    struct Rules {
        size_t nicknameCharacters = 16;      // the menu field's own limit
        uint32_t skins = 0, fonts = 0;       // catalogue sizes: indexes run below them
        std::vector<QuantizedColor> colours; // the match's cell colours
    };

    // Counts the catalogue's skins (every kind, in the file's order) and fonts; throws DataError
    // on a file that cannot be read.
    static Rules FromCatalogue(const std::string& cataloguePath, const std::vector<QuantizedColor>& colours,
                               size_t nicknameCharacters);

    // Why the hello cannot be taken, or nothing when it can.
    static std::optional<RefusalReason> Check(const HelloMessage& hello, const Rules& rules);
    // Valid UTF-8 of at most `characters` characters, with no control characters.
    static bool NicknameAllowed(const std::string& name, size_t characters);
};
