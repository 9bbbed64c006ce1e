// The menu's way into online rooms and `--connect`, played by the program against a small
// server of the test's own on loopback: it answers room queries with two rooms, and answers
// every hello with a welcome or a refusal. The server stops with the test.
#include "support/LoopbackRoomServer.h"
#include "support/ScriptRunFixture.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>

// Plays the game program headless against a room server on loopback and judges it from outside, by
// its exit code, printed output, widget dumps and pictures. Where a test needs the server, it
// builds it before the run, because the address goes on the command line, and gives it either a
// refusal reason or nullopt. Run blocks until the program has ended, and only then are Output,
// Load and modesAsked read. Every run overwrites out.txt in the test's folder, so a test with
// several runs has to check the output of one before starting the next.
class OnlineScriptTest : public ScriptRunFixture {
protected:
    int Run(const std::string& arguments) {
        // The arguments reach the shell unquoted, so callers put their own quotes around paths. A
        // run that hangs is ended by timeout with status 124, which matches none of the expected
        // codes 0, 1 and 2.
        const std::string cmd = "cd '" + dir.string() + "' && timeout 60 '" + GLEAMIO_BINARY + "' --headless --seed 3 " +
                                arguments + " > out.txt 2>&1";
        // std::system gives a wait status, not the exit code: an exit with 1 comes back as 256 on
        // Linux, and WEXITSTATUS turns it into 1 again.
        return WEXITSTATUS(std::system(cmd.c_str()));
    }
};

TEST_F(OnlineScriptTest, TheMenuListsTheRoomsJoinsOneAndShowsWhyItWasTurnedAway) {
    LoopbackRoomServer server(RefusalReason::ServerFull);
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(Run("--discover " + server.address() + " --script '" + ScriptPath("online_rooms.txt") + "'"), 0) << Output();
    const nlohmann::json rooms = Load("online-rooms.json");
    const nlohmann::json* counts = Widget(rooms, "onlineRooms/0/counts");
    // The next line dereferences the pointer, so a missing widget has to end the test here.
    ASSERT_NE(counts, nullptr);
    const std::string text = (*counts)["text"];
    // rfind from position 0 can match only at the start, so 0 means the text has this prefix. The
    // milliseconds differ from run to run, so only the text around them is compared.
    EXPECT_EQ(text.rfind("3/10 people · 7 bots · ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 3), " ms") << text;
    for (const char* shot : {"online-rooms.png", "online-connecting.png", "online-refused.png", "online-no-answer.png"})
        ExpectPicture(dir / shot);
}

TEST_F(OnlineScriptTest, ThePanelReadsInTheChosenLanguageAtNight) {
    LoopbackRoomServer server(RefusalReason::ServerFull);
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(Run("--discover " + server.address() + " --script '" + ScriptPath("online_rooms_dark_japanese.txt") + "'"), 0)
        << Output();
    for (const char* shot : {"online-rooms-dark-ja.png", "online-refused-dark-ja.png"}) ExpectPicture(dir / shot);
}

TEST_F(OnlineScriptTest, AHeadlessMenuSendsNoSearchUnlessTold) {
    LoopbackRoomServer server(RefusalReason::ServerFull);
    ASSERT_TRUE(server.ok());
    const std::string script = (dir / "look.txt").string();
    // The unnamed stream closes at the end of this statement, so the script is completely on disk
    // before the program reads it.
    std::ofstream(script) << "pref FirstPlay 1\nwait 1.2\nclick CollectButton\nwait 2.1\nclick OnlineButton\nwait 2\n"
                             "expect onlineRooms/0 hidden\nexpect onlineStatusText text \"No rooms found\"\n";
    EXPECT_EQ(Run("--script '" + script + "'"), 0) << Output();
}

// A room's row asks for that room's mode; a typed address asks for the mode chosen on the menu.
TEST_F(OnlineScriptTest, AJoinAsksForTheRowsModeOrTheMenusChosenOne) {
    LoopbackRoomServer server(RefusalReason::ServerFull);
    ASSERT_TRUE(server.ok());
    const std::string script = (dir / "modes.txt").string();
    // Both joins fit in one run because a refusal leaves the panel open for the typed address.
    std::ofstream(script) << "pref FirstPlay 1\nwait 1.2\nclick CollectButton\nwait 2.1\nclick gameModeButtons/1\n"
                             "click OnlineButton\nwait 1.1\nexpect onlineRooms/1/mode text \"BATTLE ROYALE\"\n"
                             "click JoinRoomButton/1\nwait 3\nexpect onlineMessageText text \"The server is full\"\n"
                             "click serverAddressInput\ntype \"" << server.address() << "\"\nclick JoinAddressButton\nwait 3\n"
                             "expect onlineMessageText text \"The server is full\"\n";
    ASSERT_EQ(Run("--discover " + server.address() + " --script '" + script + "'"), 0) << Output();
    EXPECT_EQ(server.modesAsked(), (std::vector<uint8_t>{3, 1}));  // battle royale's row, then Teams
}

TEST_F(OnlineScriptTest, ConnectEndsWithTheHandshakesOutcome) {
    const struct {
        // With nullopt the server welcomes the player.
        std::optional<RefusalReason> refuse;
        int exit;
        const char* said;
    } cases[] = {
        {std::nullopt, 0, "Joined the room (room 1, mode 0, cell 42)"},
        {RefusalReason::BadToken, 1, "The server did not accept your pass"},
        {RefusalReason::VersionMismatch, 1, "This server runs another version of the game"},
    };
    for (const auto& c : cases) {
        LoopbackRoomServer server(c.refuse);
        ASSERT_TRUE(server.ok());
        EXPECT_EQ(Run("--connect " + server.address()), c.exit) << Output();
        EXPECT_NE(Output().find(c.said), std::string::npos) << Output();
    }
}

TEST_F(OnlineScriptTest, ConnectAsksForTheModeTheCommandLineNames) {
    LoopbackRoomServer server(std::nullopt);
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(Run("--connect " + server.address() + " --mode Tag"), 0) << Output();
    ASSERT_EQ(Run("--connect " + server.address()), 0) << Output();
    // One server takes both runs, so its list holds their modes in order.
    EXPECT_EQ(server.modesAsked(), (std::vector<uint8_t>{2, 0}));  // Tag, then the menu's FFA
}

TEST_F(OnlineScriptTest, ConnectToNobodyIsNoAnswerAndAFailure) {
    // A port nobody serves: the join gives up after its wait (shortened here).
    nlohmann::json scene = ShippedScene();
    scene["online"]["joinTimeoutSeconds"] = 1;
    const std::string data = WriteGameData(scene);
    EXPECT_EQ(Run("--game-data '" + data + "' --connect 127.0.0.1:9"), 1) << Output();
    EXPECT_NE(Output().find("127.0.0.1:9: The server does not answer"), std::string::npos) << Output();
}

TEST_F(OnlineScriptTest, ServerAddressesAreCheckedOnTheCommandLine) {
    // The inner quotes keep the space and the semicolon inside one argument; without them the
    // shell would split the address or end the command there.
    for (const char* bad : {"--connect nohost", "--connect 'a b:1'", "--discover host:0", "--connect 'x;y:7'"}) {
        // Code 2 tells a malformed address from a failed join, which exits with 1.
        EXPECT_EQ(Run(bad), 2) << bad;
        EXPECT_NE(Output().find("host:port"), std::string::npos) << bad << ": " << Output();
    }
}
