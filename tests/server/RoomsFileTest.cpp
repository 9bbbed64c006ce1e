// The rooms file: the shipped one reads, and each kind of mistake is told with the file, the place
// and the problem, scene values by the scene's own declarations.
#include "server/RoomSceneValues.h"
#include "server/RoomsFile.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Hands the parsed document straight to Read, so "rooms.json" is only the name put in messages and
// no file is opened. An accepted document gives "", which fails any case that expects a message.
std::string Message(const nlohmann::json& doc) {
    try {
        RoomsFile::Read("rooms.json", doc, RoomSceneValues());
    } catch (const RoomsFile::Error& e) {
        return e.what();
    }
    return "";
}

// Lays the given keys over a valid room, so a case spells out only its mistake: a null value
// removes the key, any other replaces or adds it. {"roster", 18} keeps the name, the mode and
// mostPeople 10.
nlohmann::json OneRoom(nlohmann::json room) {
    nlohmann::json base = {{"name", "ffa"}, {"mode", "FFA"}, {"roster", 20}, {"mostPeople", 10}};
    for (auto& [k, v] : room.items()) {
        if (v.is_null()) base.erase(k);
        else base[k] = v;
    }
    return {{"rooms", {base}}};
}
}

TEST(RoomsFile, TheShippedFileReads) {
    const auto rooms = RoomsFile::Load(std::string(GLEAMIO_SOURCE_DIR) + "/data/rooms.json", RoomSceneValues());
    // An assert, not an expect, because rooms[1] is indexed below.
    ASSERT_GE(rooms.size(), 4u);
    std::set<GameMode> modes;
    for (const RoomPlan& r : rooms) {
        modes.insert(r.mode);
        EXPECT_LE(r.mostPeople, r.roster);
    }
    // The set drops repeats, so 4 means that each of the four modes has at least one room.
    EXPECT_EQ(modes.size(), 4u) << "a room of every mode";
    EXPECT_EQ(rooms[1].scene.size(), 3u);
    // Scene values are kept as a flat list in which group and key are joined by a slash, each with
    // its JSON value.
    EXPECT_EQ(rooms[1].scene[0].first, "arena/areaRangeX");
    EXPECT_EQ(rooms[1].scene[0].second, nlohmann::json::array({-500, 500}));
}

TEST(RoomsFile, MistakesAreToldWithTheirPlace) {
    struct Case {
        nlohmann::json doc;
        std::string message;
    };
    // Some rows hold two mistakes and so fix the order of the checks: "extra" is told before the
    // bad room beside it, and roster 4 before the mostPeople of 10 that exceeds it. For the
    // roster, 6000 is a multiple of 4 and fails on range alone, 18 is not a multiple, and 4 is one
    // but is below 8.
    const std::vector<Case> cases = {
        {nlohmann::json::array(), "rooms.json: /: expected an object with a list of rooms"},
        {{{"rooms", nlohmann::json::array()}}, "rooms.json: rooms: expected a list of 1 to 64 rooms"},
        {{{"rooms", {1}}, {"extra", 1}}, "rooms.json: extra: unknown key (the file holds a list of rooms)"},
        {{{"rooms", {1}}}, "rooms.json: rooms/0: expected an object with name, mode, roster and mostPeople"},
        {OneRoom({{"name", nullptr}}), "rooms.json: rooms/0/name: missing"},
        {OneRoom({{"name", "a b"}}), "rooms.json: rooms/0/name: expected a name of 1 to 32 letters, digits, '-' or '_'"},
        {OneRoom({{"mode", "Solo"}}), "rooms.json: rooms/0/mode: expected one of FFA, Teams, Tag, BattleRoyale"},
        {OneRoom({{"roster", 6000}}), "rooms.json: rooms/0/roster: expected a whole number from 1 to 5000"},
        {OneRoom({{"roster", 18}}), "rooms.json: rooms/0/roster: expected a whole number of cells, at least 8 and a multiple of 4"},
        {OneRoom({{"roster", 4}}), "rooms.json: rooms/0/roster: expected a whole number of cells, at least 8 and a multiple of 4"},
        {OneRoom({{"mostPeople", 21}}), "rooms.json: rooms/0/mostPeople: expected a whole number from 1 to the roster (20)"},
        {OneRoom({{"mostPeople", 0.5}}), "rooms.json: rooms/0/mostPeople: expected a whole number from 1 to the roster (20)"},
        {OneRoom({{"bots", 3}}), "rooms.json: rooms/0/bots: unknown key (a room has name, mode, roster, mostPeople and scene)"},
        {OneRoom({{"scene", {{"farm", {{"foodCount", -1}}}}}}), "rooms.json: rooms/0/scene/farm/foodCount: expected"},
        {OneRoom({{"scene", {{"farm", {{"fodCount", 1}}}}}}), "rooms.json: rooms/0/scene/farm/fodCount: not a scene value"},
        {OneRoom({{"scene", {{"match", {{"playerCount", 8}}}}}}), "rooms.json: rooms/0/scene/match/playerCount: the room's roster sets it"},
        {OneRoom({{"scene", {{"arena", {{"areaRangeX", {0, 1e9}}}}}}}), "rooms.json: rooms/0/scene/arena/areaRangeX: expected"},
        {OneRoom({{"scene", {{"farm", 3}}}}), "rooms.json: rooms/0/scene/farm: expected an object of scene values"},
        {OneRoom({{"scene", {{"cell", {{"shieldColor", "red"}}}}}}), "rooms.json: rooms/0/scene/cell/shieldColor: "},
    };
    // Only the start is compared, since several rows stop at "expected" or at the place and leave
    // the rest of the wording to the scene's declarations.
    for (const Case& c : cases) EXPECT_EQ(Message(c.doc).substr(0, c.message.size()), c.message) << c.doc.dump();
    // Two rooms of one name.
    nlohmann::json two = OneRoom({});
    // The copy is valid by itself, so the only mistake is the repeated name, told at the later
    // room, index 1.
    two["rooms"].push_back(two["rooms"][0]);
    EXPECT_EQ(Message(two), "rooms.json: rooms/1/name: another room has the name 'ffa'");
}

TEST(RoomsFile, ABadFileIsTold) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("gleamio-rooms-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "rooms.json").string();
    {
        // The inner block closes the stream, which flushes the text to disk before Load reads it.
        std::ofstream f(path);
        f << "// rooms\n{ \"rooms\": [\n  { \"name\": \"a\", }\n] }\n";
    }
    try {
        RoomsFile::Load(path, RoomSceneValues());
        FAIL() << "a broken file was read";
    } catch (const RoomsFile::Error& e) {
        const std::string what = e.what();
        // rfind from position 0 tests for a prefix. The place is "/", the whole document, because
        // a syntax error belongs to no room or key.
        EXPECT_EQ(what.rfind(path + ": /: ", 0), 0u) << what;
        EXPECT_NE(what.find("line 3"), std::string::npos) << what;
    }
    try {
        RoomsFile::Load((dir / "missing.json").string(), RoomSceneValues());
        FAIL() << "a missing file was read";
    } catch (const RoomsFile::Error& e) {
        // With no document to point into, the place is the word "file" instead of a path of keys.
        EXPECT_NE(std::string(e.what()).find("missing.json: file: "), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}
