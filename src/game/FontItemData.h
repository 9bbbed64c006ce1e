#pragma once
#include <cstdint>
#include <string>

// One nickname font of the catalogue.
struct FontItemData {
    std::string fontName;       // unique; also the saved key that marks it owned
    int32_t fontShowingIndex = 0;
    int32_t fontPrice = 0;      // coins
    std::string fontValue;      // the font: a family and style ("Comfortaa:bold") or a file
    int32_t requiredLevel = 0;  // 1-based level that unlocks buying; 0 or 1 = no lock
};
