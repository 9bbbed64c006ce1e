#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

// tests/scripts/match_loop.txt played by the program: menu, match, end panel, a continue after a
// rewarded video, the second end with no continue, and back to the menu.
TEST(MatchLoopScriptTest, AContinuedMatchGoesOnOnceAndTheMenuShowsWhatItEarned) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("gleamio-loop-" + std::to_string(rd()));
    fs::create_directories(dir);
    const std::string script = std::string(GLEAMIO_SOURCE_DIR) + "/tests/scripts/match_loop.txt";
    const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed 4 --script '" +
                            script + "' --report report.json > out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "out.txt").rdbuf();
    auto read = [&](const char* name) { return json::parse(std::ifstream(dir / name)); };
    const json first = read("loop-first-death.json"), continued = read("loop-continued.json"),
               second = read("loop-second-death.json"), menu = read("loop-menu.json"), report = read("report.json");
    // The continue takes back what the first end paid, and the life goes on where it stopped.
    const int firstCoins = first["prefs"]["Coin"];
    EXPECT_GT(firstCoins, 0);
    EXPECT_EQ(continued["prefs"]["Coin"], 100);  // the first day's bonus, collected before the match
    EXPECT_EQ(continued["prefs"]["XP"], 0);
    EXPECT_TRUE(continued["local"]["alive"].get<bool>());
    EXPECT_GE(continued["local"]["timeAlive"].get<double>(), first["local"]["timeAlive"].get<double>());
    // The real end pays for the whole life, and the menu shows it.
    const int coins = second["prefs"]["Coin"];
    EXPECT_GT(coins, firstCoins);
    std::string coinText;
    for (const json& w : menu["widgets"])
        if (w["name"] == "coinText") coinText = w["text"];
    EXPECT_EQ(coinText, std::to_string(coins));
    // One server for the whole match, one reward of the continue kind.
    EXPECT_EQ(report["events"]["servers"], 1);
    EXPECT_EQ(report["ads"]["rewards"]["Life"], 1);
    EXPECT_EQ(report["ads"]["shows"]["rewarded"], 1);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
