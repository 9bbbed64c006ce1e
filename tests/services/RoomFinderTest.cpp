// The servers of a downloaded rooms list: only well-formed addresses, never more than the cap,
// nothing from an answer that is not such a list; and a search that hears its servers' rooms.
#include "services/RoomFinder.h"
#include "support/LoopbackRoomServer.h"
#include <gtest/gtest.h>

TEST(RoomFinder, AListGivesItsGoodAddressesOnly) {
    const struct {
        const char* body;
        std::vector<ServerAddress> servers;
    } cases[] = {
        {R"({"servers": ["a.example:7777", "10.0.0.2:1"]})", {{"a.example", 7777}, {"10.0.0.2", 1}}},
        {R"({"servers": ["no-port", 7, null, "b:0", "c d:5", "ok:9"]})", {{"ok", 9}}},
        {R"({"servers": "a:1"})", {}},
        {R"(["a:1"])", {}},
        {R"({"rooms": ["a:1"]})", {}},
        {"<html>not json</html>", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(RoomFinder::ParseList(c.body), c.servers) << c.body;

    std::string many = R"({"servers": [)";
    for (int i = 0; i < 100; ++i) many += std::string(i ? "," : "") + "\"h" + std::to_string(i) + ":1\"";
    many += "]}";
    EXPECT_EQ(RoomFinder::ParseList(many).size(), RoomFinder::kMaxListedServers);
}

TEST(RoomFinder, ASearchListsEachRoomOfTheServersItAskedOnce) {
    LoopbackRoomServer server(std::nullopt);
    ASSERT_TRUE(server.ok());
    const auto address = ServerAddress::Parse(server.address());
    ASSERT_TRUE(address);
    RoomFinder finder;
    RoomFinder::Targets targets;
    // Asked twice: its rooms are still listed once.
    targets.servers = {*address, *address};
    finder.Search(targets, 0.0, 1.0);
    for (int i = 0; i < 200 && finder.rooms().size() < 2; ++i) finder.Poll(0.5, std::chrono::milliseconds(5));
    finder.Poll(0.6, std::chrono::milliseconds(20));
    ASSERT_EQ(finder.rooms().size(), 2u);
    EXPECT_EQ(finder.rooms()[0].server, *address);
    EXPECT_EQ(finder.rooms()[0].info, (RoomInfo{1, 0, 3, 7, 10}));
    EXPECT_EQ(finder.rooms()[1].info.mode, 3);
    EXPECT_TRUE(finder.searching());
    finder.Poll(1.0);
    EXPECT_FALSE(finder.searching());
    // A new search starts from nothing.
    finder.Search({}, 2.0, 1.0);
    EXPECT_TRUE(finder.rooms().empty());
}
