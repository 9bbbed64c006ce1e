#pragma once
#include "platform/Color.h"
#include <string>

// Colours in the preference store: four floats under one key, as text that reads back bit for bit.
// The shop tells an unset colour by (0, 0, 0, 0), so anything unreadable reads as exactly that.
class ColorPrefs {
public:
    static void SetColor(const std::string& key, Color c);
    // (0, 0, 0, 0) when the key is missing or does not hold exactly four numbers.
    static Color GetColor(const std::string& key);

    // The stored text form, "r,g,b,a" in shortest round-trip notation; independent of the C locale.
    static std::string Format(Color c);
    static bool Parse(const std::string& text, Color& out);
};
