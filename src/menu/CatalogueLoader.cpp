/*
 * Turns the parsed catalogue document into the menu's six item arrays, or refuses it whole with a
 * single problem. Load empties the arrays and calls Read, which walks the five skin lists, then
 * the fonts, then looks for the two default items. The small readers check one field each and
 * report through Fail, which throws. Load catches that, empties the arrays again and returns the
 * place and the message, so the first broken rule met ends the reading.
 */
#include "menu/CatalogueLoader.h"
#include "match/GameManager.h"
#include "match/SavedKeys.h"
#include "menu/MenuUIManager.h"
#include <array>
#include <limits>
#include <set>

namespace {

// Carries a problem from any depth of the reading up to Load. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct Broken {
    CatalogueLoader::Problem p;
};

// Being noreturn, it can stand as the last statement of ParsePurchase, which has no value to
// return there.
[[noreturn]] void Fail(const std::string& place, const std::string& problem) { throw Broken{{place, problem}}; }

// The reference points into `rec`, so it holds only while the document lives unchanged. The
// library's find simply returns end() for a value that is not an object, so without the first test
// a stray number in a list would be reported as a missing field.
const nlohmann::json& Field(const nlohmann::json& rec, const std::string& place, const char* key) {
    if (!rec.is_object()) Fail(place, "expected a record");
    auto it = rec.find(key);
    if (it == rec.end()) Fail(place + "/" + key, "missing");
    return *it;
}

std::string Text(const nlohmann::json& rec, const std::string& place, const char* key) {
    const auto& v = Field(rec, place, key);
    if (!v.is_string()) Fail(place + "/" + key, "expected a text");
    return v.get<std::string>();
}

// Reads in 64 bits and narrows at the end, so an oversized number is reported with its real value
// instead of being cut down. `lo` is inclusive and so is the upper bound.
int32_t Int(const nlohmann::json& rec, const std::string& place, const char* key, int64_t lo) {
    const auto& v = Field(rec, place, key);
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    // A number written with a fraction part, even 5.0, is stored as floating point and is refused
    // here.
    if (!v.is_number_integer()) Fail(place + "/" + key, "expected " + range);
    // Beyond 64 bits' signed range the library keeps the number unsigned: it is out of range
    // whatever it would wrap to.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi))
        Fail(place + "/" + key, "must be " + range + ", not " + std::to_string(v.get<uint64_t>()));
    // An unsigned value that reaches this line is at most `hi`, so reading it as signed cannot
    // change it.
    const int64_t i = v.get<int64_t>();
    if (i < lo || i > hi) Fail(place + "/" + key, "must be " + range + ", not " + std::to_string(i));
    return static_cast<int32_t>(i);
}

// An item name is a saved key of its own and the stem of "<name>Color" and "<name>VideoAdsCount".
void CheckName(const std::string& name, const std::string& place) {
    // The loop below would let an empty name through, as it has no character to refuse.
    if (name.empty()) Fail(place, "the name is empty");
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) Fail(place, "'" + name + "' may hold only letters, digits and '_'");
    }
    // rfind with position 0 tries the start of the name alone, so this is a prefix test.
    if (name.rfind(std::string(SavedKeys::kAnalyticsPrefix), 0) == 0) Fail(place, "'" + name + "' would share the analytics keys");
    if (SavedKeys::IsOwn(name)) Fail(place, "'" + name + "' is the name of a saved setting");
    for (const char* suffix : {"Color", "VideoAdsCount"}) {
        std::string s = suffix;
        // The size test comes first because the subtraction would wrap on a shorter name.
        // "RedColor" has 8 characters and "Color" 5, so the compare starts at 3 and matches: an
        // item "Red" makes that very key.
        if (name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            Fail(place, "'" + name + "' ends like a key made from another item's name");
    }
}

// The match is exact, case included, so "coin" is refused. `name` serves the message alone.
PurchaseType ParsePurchase(const std::string& s, const std::string& place, const std::string& name) {
    static const std::pair<const char*, PurchaseType> kinds[] = {{"Coin", PurchaseType::Coin},
                                                                 {"VideoAds", PurchaseType::VideoAds},
                                                                 {"Facebook", PurchaseType::Facebook},
                                                                 {"Instagram", PurchaseType::Instagram},
                                                                 {"Youtube", PurchaseType::Youtube}};
    for (const auto& k : kinds)
        if (s == k.first) return k.second;
    Fail(place, "'" + name + "': unknown purchase type '" + s + "'");
}

// Expects `doc` to be an object already, which Read checks before its first call.
const nlohmann::json& List(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) Fail(std::string("/") + key, "missing");
    if (!it->is_array()) Fail(std::string("/") + key, "expected a list of records");
    if (it->empty()) Fail(std::string("/") + key, "is empty: every kind needs at least one record");
    return *it;
}

// Appends straight to the menu's arrays, so they must be empty on entry. A throw leaves them
// partly filled, and Load clears them.
void Read(const nlohmann::json& doc, MenuUIManager& menu) {
    if (!doc.is_object()) Fail("/", "expected an object");
    struct Kind { const char* key; SkinType type; std::vector<SkinItemData>* out; };
    // Ties each JSON key to the type its records get and the array they go to. A new kind needs a
    // row here and its array in ClearAll.
    const Kind kinds[] = {{"classicSkins", SkinType::Classic, &menu.classicSkinItemDatas},
                          {"movingSkins", SkinType::Moving, &menu.movingSkinItemDatas},
                          {"premiumSkins", SkinType::Premium, &menu.premiumSkinItemDatas},
                          {"glassesSkins", SkinType::Glasses, &menu.glassesSkinItemDatas},
                          {"specialSkins", SkinType::Special, &menu.specialSkinItemDatas}};
    std::set<std::string> names;  // skins and fonts share one space of saved keys
    for (const Kind& k : kinds) {
        const auto& list = List(doc, k.key);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string place = std::string("/") + k.key + "/" + std::to_string(i);
            const auto& r = list[i];
            SkinItemData d;
            d.skinName = Text(r, place, "skinName");
            CheckName(d.skinName, place + "/skinName");
            d.skinShowingIndex = Int(r, place, "skinShowingIndex", 0);
            d.skinPrice = Int(r, place, "skinPrice", 0);
            d.requiredLevel = Int(r, place, "requiredLevel", 0);
            d.skinSprite = Text(r, place, "skinSprite");
            // The kind comes from the list the record stands in, not from a field of its own. The
            // name is compared with it just below.
            d.skinType = k.type;
            d.purchaseType = ParsePurchase(Text(r, place, "purchaseType"), place + "/purchaseType", d.skinName);
            // Readers find a saved skin by the kind its name gives, so name and array must agree.
            SkinType byName = GameManager::GetSkinType(d.skinName);
            if (byName != k.type)
                Fail(place + "/skinName", "'" + d.skinName + "' reads as a " + std::string(ToString(byName)) +
                                              " skin but sits in " + k.key);
            // The saved colour key is built from the face sprite's name, so it must be the skin's.
            if (d.skinSprite != d.skinName)
                Fail(place + "/skinSprite", "'" + d.skinName + "' must use the face of its own name, not '" +
                                                d.skinSprite + "'");
            // Index and position must agree, so the indexes have no gaps or repeats: the third
            // record must say 2.
            if (d.skinShowingIndex != static_cast<int32_t>(i))
                Fail(place + "/skinShowingIndex", "'" + d.skinName + "' is shown at " +
                                                      std::to_string(d.skinShowingIndex) + " but is record " +
                                                      std::to_string(i) + " of its kind");
            // For this purchase type the price is a number of videos, so 0 is refused, while the
            // other types may cost 0.
            if (d.purchaseType == PurchaseType::VideoAds && d.skinPrice < 1)
                Fail(place + "/skinPrice", "'" + d.skinName + "' needs at least one rewarded video");
            // insert reports false in `second` when the name is already in the set.
            if (!names.insert(d.skinName).second) Fail(place + "/skinName", "'" + d.skinName + "' appears twice");
            k.out->push_back(std::move(d));
        }
    }
    const auto& fonts = List(doc, "fonts");
    for (size_t i = 0; i < fonts.size(); ++i) {
        const std::string place = "/fonts/" + std::to_string(i);
        const auto& r = fonts[i];
        FontItemData f;
        f.fontName = Text(r, place, "fontName");
        CheckName(f.fontName, place + "/fontName");
        f.fontShowingIndex = Int(r, place, "fontShowingIndex", 0);
        f.fontPrice = Int(r, place, "fontPrice", 0);
        f.fontValue = Text(r, place, "fontValue");
        f.requiredLevel = Int(r, place, "requiredLevel", 0);
        // The same rule as for skins: the fonts must be listed in the order they are shown.
        if (f.fontShowingIndex != static_cast<int32_t>(i))
            Fail(place + "/fontShowingIndex", "'" + f.fontName + "' is shown at " + std::to_string(f.fontShowingIndex) +
                                                  " but is record " + std::to_string(i));
        if (!names.insert(f.fontName).second) Fail(place + "/fontName", "'" + f.fontName + "' appears twice");
        menu.fontItemDatas.push_back(std::move(f));
    }
    bool skin0 = false;
    // Skin0 may stand anywhere in the classic list; its position is not tested.
    for (const auto& s : menu.classicSkinItemDatas) skin0 = skin0 || s.skinName == "Skin0";
    if (!skin0) Fail("/classicSkins", "the free default skin Skin0 is missing");
    if (!menu.FindFont("Font0")) Fail("/fonts", "the free default font Font0 is missing");
}

void ClearAll(MenuUIManager& menu) {
    for (auto* list : {&menu.classicSkinItemDatas, &menu.movingSkinItemDatas, &menu.premiumSkinItemDatas,
                       &menu.glassesSkinItemDatas, &menu.specialSkinItemDatas})
        list->clear();
    menu.fontItemDatas.clear();
}
}

std::optional<CatalogueLoader::Problem> CatalogueLoader::Load(const nlohmann::json& doc, MenuUIManager& menu) {
    // Read appends, so a second load would otherwise add to the items of the first.
    ClearAll(menu);
    try {
        Read(doc, menu);
    } catch (const Broken& b) {
        ClearAll(menu);
        return b.p;
    } catch (const nlohmann::json::exception& e) {
        // Every field's type is checked above; should the library still refuse a read, the file
        // is as broken as for any other rule, not a reason to stop the game.
        ClearAll(menu);
        std::string what = e.what();
        // Drops the library's own tag: "[json.exception.type_error.302] type must be string"
        // becomes "type must be string". A message without that start is kept whole.
        if (auto end = what.find("] "); what.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
            what = what.substr(end + 2);
        // The exception is caught outside the field readers, so the place can be no closer than
        // the root.
        return Problem{"/", what};
    }
    return std::nullopt;
}
