/*
 * Turns the rooms file's JSON into a list of RoomPlan. Load reads and parses the text, then hands
 * the document to Read, which runs a Checker over every room and compares names between rooms. The
 * first problem throws, so a caller gets either the whole list or none of it. Scene values are
 * checked by the declarations passed in and kept as raw JSON under their "section/key" path.
 */
#include "server/RoomsFile.h"
#include "platform/Files.h"
#include <algorithm>
#include <set>

namespace {
constexpr size_t kMaxFileBytes = 1u << 20;
const char* const kRosterPath = "match/playerCount";

// Drops the library's own "[json.exception...] " tag and keeps the readable rest; a message of
// another shape comes back unchanged.
std::string Problem(const nlohmann::json::exception& e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0) {
        const auto end = what.find("] ");
        if (end != std::string::npos) what = what.substr(end + 2);
    }
    return what;
}

// A whole number within [lo, hi].
bool Whole(const nlohmann::json& v, int64_t lo, int64_t hi, int64_t& out) {
    // The unsigned case goes first because is_number_integer() is true for unsigned numbers as
    // well. Comparing with `hi` before the cast keeps a number beyond int64_t from wrapping to a
    // negative one; this relies on `hi` not being negative. A number written as 8.0 is a float and
    // is refused.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(hi)) return false;
        out = static_cast<int64_t>(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
        out = v.get<int64_t>();
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

// Plain ASCII ranges, so the answer doesn't depend on the locale and the bytes of an accented
// letter fail.
bool NameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Checks the parts of one document. It holds references only, so the file name and the
// declarations must outlive it.
class Checker {
public:
    Checker(const std::string& file, const std::vector<RoomSceneValue>& values) : file_(file), values_(values) {}

    // Being [[noreturn]], it lets the checks below go on as if their condition held, with no
    // return after a failure.
    [[noreturn]] void Fail(const std::string& place, const std::string& problem) const {
        throw RoomsFile::Error(file_, place, problem);
    }

    const RoomSceneValue* Declared(const std::string& path) const {
        for (const RoomSceneValue& v : values_)
            if (v.path == path) return &v;
        return nullptr;
    }

    // `at` is the room's place in the document, such as "rooms/0", and prefixes every error.
    // Unknown keys are looked for before missing ones, so a misspelt "rooster" is reported itself
    // rather than as a missing "roster".
    RoomPlan Room(const nlohmann::json& node, const std::string& at) const {
        if (!node.is_object()) Fail(at, "expected an object with name, mode, roster and mostPeople");
        for (const auto& [key, value] : node.items())
            if (key != "name" && key != "mode" && key != "roster" && key != "mostPeople" && key != "scene")
                Fail(at + "/" + key, "unknown key (a room has name, mode, roster, mostPeople and scene)");
        auto need = [&](const char* key) -> const nlohmann::json& {
            if (!node.contains(key)) Fail(at + "/" + key, "missing");
            return node.at(key);
        };
        RoomPlan room;
        const nlohmann::json& name = need("name");
        // The type test must come first, since get<std::string>() throws on any other type. The
        // length is counted in bytes.
        if (!name.is_string() || name.get<std::string>().empty() || name.get<std::string>().size() > RoomsFile::kMaxNameBytes ||
            !std::all_of(name.get_ref<const std::string&>().begin(), name.get_ref<const std::string&>().end(), NameCharacter))
            Fail(at + "/name", "expected a name of 1 to 32 letters, digits, '-' or '_'");
        room.name = name.get<std::string>();

        const nlohmann::json& mode = need("mode");
        if (!mode.is_string() || !ParseGameMode(mode.get<std::string>(), room.mode) || room.mode == GameMode::Last)
            Fail(at + "/mode", "expected one of FFA, Teams, Tag, BattleRoyale");

        // The roster is the scene's roster, checked by its declaration, and split evenly into the
        // two teams and the four tag colours.
        const nlohmann::json& roster = need("roster");
        // The declaration sets the scene's own limits on the count; without one for this path,
        // only the rule below applies.
        if (const RoomSceneValue* declared = Declared(kRosterPath)) {
            const std::string problem = declared->check(roster);
            if (!problem.empty()) Fail(at + "/roster", problem);
        }
        int64_t cells = 0;
        // 8 and 12 pass, while 10 fails because 10 % 4 is 2. The INT32_MAX bound is what makes the
        // narrowing cast below lossless.
        if (!Whole(roster, 8, INT32_MAX, cells) || cells % 4 != 0)
            Fail(at + "/roster", "expected a whole number of cells, at least 8 and a multiple of 4");
        room.roster = static_cast<int32_t>(cells);

        int64_t people = 0;
        // The roster is the upper bound here, so it has to be read before this.
        if (!Whole(need("mostPeople"), 1, room.roster, people))
            Fail(at + "/mostPeople", "expected a whole number from 1 to the roster (" + std::to_string(room.roster) + ")");
        room.mostPeople = static_cast<int32_t>(people);

        if (node.contains("scene")) Scene(node.at("scene"), at + "/scene", room);
        return room;
    }

    // Scene values in the scene file's own form: {"farm": {"foodCount": 400}}.
    void Scene(const nlohmann::json& node, const std::string& at, RoomPlan& room) const {
        if (!node.is_object()) Fail(at, "expected an object of scene sections, as in scene.json");
        for (const auto& [section, values] : node.items()) {
            if (!values.is_object()) Fail(at + "/" + section, "expected an object of scene values");
            for (const auto& [key, value] : values.items()) {
                const std::string path = section + "/" + key;
                const std::string place = at + "/" + path;
                // A room applies its scene values after its roster, so a count given here would
                // replace the one mostPeople was checked against.
                if (path == kRosterPath) Fail(place, "the room's roster sets it");
                const RoomSceneValue* declared = Declared(path);
                if (!declared) Fail(place, "not a scene value");
                const std::string problem = declared->check(value);
                if (!problem.empty()) Fail(place, problem);
                // Only values that passed their check get here, still in the file's form; the room
                // reads them again by declaration when it is built.
                room.scene.emplace_back(path, value);
            }
        }
    }

private:
    const std::string& file_;
    const std::vector<RoomSceneValue>& values_;
};
}

std::vector<RoomPlan> RoomsFile::Load(const std::string& path, const std::vector<RoomSceneValue>& sceneValues) {
    std::string text, problem;
    // A file that can't be read is reported in the same form as a bad value, with "file" as its
    // place.
    if (!Files::ReadRegular(path, kMaxFileBytes, text, problem)) throw Error(path, "file", problem);
    nlohmann::json doc;
    try {
        // The last two arguments make a syntax error throw and let the parser skip comments.
        doc = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        throw Error(path, "/", Problem(e));
    }
    return Read(path, doc, sceneValues);
}

std::vector<RoomPlan> RoomsFile::Read(const std::string& file, const nlohmann::json& doc,
                                      const std::vector<RoomSceneValue>& sceneValues) {
    // Also the entry for a document parsed elsewhere, so it assumes nothing about the shape, not
    // even that the top level is an object.
    const Checker check(file, sceneValues);
    if (!doc.is_object() || !doc.contains("rooms")) check.Fail("/", "expected an object with a list of rooms");
    for (const auto& [key, value] : doc.items())
        if (key != "rooms") check.Fail(key, "unknown key (the file holds a list of rooms)");
    const nlohmann::json& list = doc.at("rooms");
    if (!list.is_array() || list.empty() || list.size() > kMaxRooms)
        check.Fail("rooms", "expected a list of 1 to " + std::to_string(kMaxRooms) + " rooms");
    std::vector<RoomPlan> rooms;
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "rooms/" + std::to_string(i);
        RoomPlan room = check.Room(list[i], at);
        // insert() gives false in `second` when the name is already there, so the later of two
        // rooms is the one reported. Case counts: "Duel" and "duel" are two names.
        if (!names.insert(room.name).second) check.Fail(at + "/name", "another room has the name '" + room.name + "'");
        rooms.push_back(std::move(room));
    }
    return rooms;
}
