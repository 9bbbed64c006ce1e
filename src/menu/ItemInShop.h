#pragma once

// A card of the skin and font shop. For now only what the ads need: the callback of a rewarded ad
// of kind Skin, which the card asked for.
class ItemInShop {
public:
    void SuccessSkinVideoAds();
};
