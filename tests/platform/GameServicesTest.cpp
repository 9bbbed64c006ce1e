/*
 * Exercises GameServices against a real folder on disk: signing in, reporting scores, reading them
 * back and starting over from a file of garbage. Each test gets its own temporary folder, and a
 * second GameServices on that folder plays the part of the next run of the game. Reporting needs a
 * sign-in first, and its answer arrives through Tick, so the tests share one helper that makes
 * those calls in order.
 */
#include "platform/GameServices.h"
#include "platform/Log.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <random>

namespace fs = std::filesystem;

namespace {

class GameServicesTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        Log::SetQuiet(true);
        std::random_device rd;
        // The random suffix keeps runs going on at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("gleamio-gameservices-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // With an error code passed in, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Sets the platform up as the game does and signs in; returns the sign-in's answer.
    static bool SignIn(GameServices& gs) {
        gs.Initialize();
        gs.Activate();
        // A count rather than a flag, so that a callback run twice fails too.
        int answers = 0;
        bool result = false;
        gs.Authenticate([&](bool ok) {
            ++answers;
            result = ok;
        });
        EXPECT_EQ(answers, 0);  // the answer comes later, never inside the call
        gs.Tick();
        EXPECT_EQ(answers, 1);
        return result;
    }
};

TEST_F(GameServicesTest, ASignedOutPlayerReportsNothing) {
    // The first setting makes the sign-in answer false; the second is the player's name, stored
    // with each score.
    GameServices gs(dir.string(), {true, "Ana"});
    EXPECT_FALSE(SignIn(gs));
    EXPECT_FALSE(gs.IsAuthenticated());
    EXPECT_FALSE(gs.ReportScore("leaderboard_ffa", 900));
    EXPECT_TRUE(gs.TopScores("leaderboard_ffa").empty());
}

TEST_F(GameServicesTest, ScoresAreKeptPerBoardAcrossRunsAndBoardNamesAreOnlyData) {
    // Pasted unescaped into an SQL statement, the quote would end the string early and the rest
    // would run as a command.
    const std::string odd = "x'); DROP TABLE scores; --";
    {
        GameServices gs(dir.string(), {false, "Ana"});
        ASSERT_TRUE(SignIn(gs));
        EXPECT_TRUE(gs.ReportScore("leaderboard_ffa", 1200));
        EXPECT_TRUE(gs.ReportScore("leaderboard_ffa", 3400));
        EXPECT_TRUE(gs.ReportScore("leaderboard_teams", 800));
        EXPECT_TRUE(gs.ReportScore(odd, 5));
    }
    GameServices again(dir.string(), {false, "Bo"});
    ASSERT_TRUE(SignIn(again));
    EXPECT_TRUE(again.ReportScore("leaderboard_ffa", 2000));
    // Highest first and across players: 3400 and 1200 from Ana with Bo's 2000 between them, so a
    // player can hold several rows.
    const auto ffa = again.TopScores("leaderboard_ffa");
    ASSERT_EQ(ffa.size(), 3u);
    EXPECT_EQ(ffa[0].score, 3400);
    EXPECT_EQ(ffa[0].profile, "Ana");
    EXPECT_EQ(ffa[1].score, 2000);
    EXPECT_EQ(ffa[1].profile, "Bo");
    EXPECT_EQ(again.BestScore("leaderboard_ffa"), 2000);  // Bo's own best
    EXPECT_EQ(again.TopScores("leaderboard_teams").size(), 1u);
    ASSERT_EQ(again.TopScores(odd).size(), 1u);
    EXPECT_EQ(again.TopScores(odd)[0].score, 5);
}

TEST_F(GameServicesTest, ADamagedFileIsKeptAsideAndTheBoardsStartAnew) {
    const std::string garbage(4096, '\x5a');
    // Written before GameServices exists, so the garbage is what it finds on starting.
    std::ofstream(dir / GameServices::kFileName, std::ios::binary) << garbage;
    GameServices gs(dir.string(), {false, "Ana"});
    ASSERT_TRUE(SignIn(gs));
    EXPECT_TRUE(gs.ReportScore("leaderboard_ffa", 1500));
    ASSERT_EQ(gs.TopScores("leaderboard_ffa").size(), 1u);
    // The damaged bytes are still there to look at, under another name.
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    // And the new file keeps the boards at the next start.
    GameServices again(dir.string(), {false, "Ana"});
    ASSERT_TRUE(SignIn(again));
    EXPECT_EQ(again.BestScore("leaderboard_ffa"), 1500);
}

}  // namespace
