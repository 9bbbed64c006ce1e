#include "menu/ItemInShop.h"

// The step towards an ad-unlocked skin comes with the shop's issue.
void ItemInShop::SuccessSkinVideoAds() {}
