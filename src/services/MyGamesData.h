#pragma once
#include <cstdint>
#include <string>

// One of the maker's other games, as the downloaded games list describes it.
struct MyGamesData {
    std::string Name;              // shown name; also the saved key marking its coins as collected
    int32_t IndexNo = 0;           // sort position in the panel
    int32_t Price = 0;             // coins paid for opening its store page
    std::string IconUrl;           // address of its icon (PNG)
    std::string FileName;          // base name of the cached icon file
    std::string AndroidMarketUrl;  // its store page
    std::string AppleId;           // carried along, no behaviour
    int32_t Visible = 0;           // 1 = listed
    int32_t AppleCoin = 0;         // 0 = the card offers no coins, only the store page

    bool operator==(const MyGamesData&) const = default;
};
