#pragma once
#include "game/GameEnums.h"
#include <cstdint>
#include <string>

enum class PurchaseType : int32_t { Coin = 0, VideoAds = 1, Facebook = 2, Instagram = 3, Youtube = 4 };

// One skin of the catalogue: the face drawn over the cell body.
struct SkinItemData {
    std::string skinName;        // unique; the saved key that marks it owned; holds its kind word
    int32_t skinShowingIndex = 0;
    int32_t skinPrice = 0;       // coins, or rewarded videos for VideoAds skins
    int32_t requiredLevel = 0;
    std::string skinSprite;      // face asset; carries the skin's name
    SkinType skinType = SkinType::Classic;
    PurchaseType purchaseType = PurchaseType::Coin;
};
