/*
 * Converts between the text of a games list and MyGamesData records. Reading works from the
 * outside in: a parse with a depth limit, the checks of the wrapper, then ReadGame for each item,
 * which passes its members to ReadText and ReadInt. The first failure ends it, and its reason
 * travels up as the rest of a sentence ("is not JSON"), to which the caller adds the subject.
 * ToJson writes the same wrapper and member names that the reader accepts.
 */
#include "services/JsonHelper.h"
#include <nlohmann/json.hpp>
#include <limits>

using json = nlohmann::json;

namespace {
// The document is three levels deep (wrapper, list, game); anything deeper is not a games list,
// and is dropped while it is read so a hostile nesting costs nothing.
constexpr int kMaxDepth = 3;

// An absent member counts as success and leaves `out` as it was; a null is present and not a
// string, so it fails.
bool ReadText(const json& game, const char* member, std::string& out, std::string& problem) {
    const auto it = game.find(member);
    if (it == game.end()) return true;
    if (!it->is_string()) {
        problem = std::string("\"") + member + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadInt(const json& game, const char* member, int32_t& out, std::string& problem) {
    const auto it = game.find(member);
    if (it == game.end()) return true;
    const bool whole = it->is_number_integer();
    // The library keeps non-negative whole numbers as unsigned, so each kind is compared in its
    // own type. Read as signed, 18446744073709551615 would turn into -1 and pass. 2147483647 fits,
    // 2147483648 does not, and 1.0 is refused as a floating-point number.
    const bool fits = whole && (it->is_number_unsigned()
                                    ? it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                    : it->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                          it->get<int64_t>() <= std::numeric_limits<int32_t>::max());
    if (!fits) {
        problem = std::string("\"") + member + "\" is not a whole number of 32 bits";
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

bool ReadGame(const json& node, MyGamesData& g, std::string& problem) {
    // These names must match the reads below: a member added only there would be refused as
    // unknown, and one added only here would be accepted but never read. The comparison is exact,
    // so "name" is unknown.
    static const char* const kMembers[] = {"Name", "IndexNo", "Price", "IconUrl", "FileName",
                                           "AndroidMarketUrl", "AppleId", "Visible", "AppleCoin"};
    if (!node.is_object()) {
        problem = "is not an object";
        return false;
    }
    for (const auto& [key, value] : node.items()) {
        bool known = false;
        for (const char* m : kMembers) known = known || key == m;
        if (!known) {
            problem = "has an unknown member \"" + key + "\"";
            return false;
        }
    }
    // && stops at the first member that fails, so `problem` names that one. `g` may then be half
    // filled, and the caller drops it.
    return ReadText(node, "Name", g.Name, problem) && ReadInt(node, "IndexNo", g.IndexNo, problem) &&
           ReadInt(node, "Price", g.Price, problem) && ReadText(node, "IconUrl", g.IconUrl, problem) &&
           ReadText(node, "FileName", g.FileName, problem) &&
           ReadText(node, "AndroidMarketUrl", g.AndroidMarketUrl, problem) &&
           ReadText(node, "AppleId", g.AppleId, problem) && ReadInt(node, "Visible", g.Visible, problem) &&
           ReadInt(node, "AppleCoin", g.AppleCoin, problem);
}
}  // namespace

// A bare array fails here too, since the wrapper object is required.
bool JsonHelper::FromJson(const std::string& jsonArray, std::vector<MyGamesData>& games, std::string& problem) {
    return FromJsonWrapped(jsonArray, games, problem);
}

bool JsonHelper::FromJsonWrapped(const std::string& jsonObject, std::vector<MyGamesData>& games, std::string& problem) {
    bool tooDeep = false;
    // Depth counts the objects and arrays open around a value: a game's "Name" comes at 3 and
    // passes, a value inside an object in that game comes at 4. Returning false only leaves that
    // part out and the parse can still succeed, so tooDeep has to remember it.
    const json::parser_callback_t depthLimit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return depth <= kMaxDepth;
    };
    // The last argument turns exceptions off: broken or empty text gives a discarded value
    // instead.
    const json doc = json::parse(jsonObject, depthLimit, false);
    if (doc.is_discarded()) {
        problem = "is not JSON";
        return false;
    }
    if (tooDeep) {
        problem = "is nested deeper than a games list";
        return false;
    }
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("items")) {
        problem = "is not an object with the single member \"items\"";
        return false;
    }
    // On a const object, [] requires the key to exist; the contains test above ensures it.
    const json& items = doc["items"];
    if (!items.is_array()) {
        problem = "\"items\" is not an array";
        return false;
    }
    std::vector<MyGamesData> read;
    read.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        MyGamesData g;
        std::string why;
        if (!ReadGame(items[i], g, why)) {
            problem = "item " + std::to_string(i) + " " + why;
            return false;
        }
        read.push_back(std::move(g));
    }
    // Reached only when every item was read, so a failure leaves the caller's list untouched. An
    // empty "items" array succeeds and empties the list.
    games = std::move(read);
    return true;
}

std::string JsonHelper::ToJson(const std::vector<MyGamesData>& games, bool prettyPrint) {
    // Made an array from the start, so that no games are written as [] and not as null, which the
    // reader would refuse.
    json items = json::array();
    for (const MyGamesData& g : games)
        items.push_back({{"Name", g.Name}, {"IndexNo", g.IndexNo}, {"Price", g.Price}, {"IconUrl", g.IconUrl},
                         {"FileName", g.FileName}, {"AndroidMarketUrl", g.AndroidMarketUrl}, {"AppleId", g.AppleId},
                         {"Visible", g.Visible}, {"AppleCoin", g.AppleCoin}});
    // Text that is not UTF-8 is written with replacement characters rather than refused.
    return json{{"items", items}}.dump(prettyPrint ? 4 : -1, ' ', false, json::error_handler_t::replace);
}
