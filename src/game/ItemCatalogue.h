#pragma once
#include "game/FontItemData.h"
#include "game/GameEnums.h"
#include "game/SkinItemData.h"
#include <string>
#include <vector>

// The skins and fonts on offer, as the match draws from them: the bots' looks and the local
// cell's saved look. The menu keeps the lists (its shops show them) and lends them through this.
class ItemCatalogue {
public:
    virtual ~ItemCatalogue() = default;
    virtual const std::vector<SkinItemData>& SkinsOf(SkinType kind) const = 0;
    virtual const std::vector<FontItemData>& Fonts() const = 0;
    // Null for a name the catalogue does not have.
    virtual const SkinItemData* FindSkin(const std::string& skinName) const = 0;
    virtual const FontItemData* FindFont(const std::string& fontName) const = 0;
};
