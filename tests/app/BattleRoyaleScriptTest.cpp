#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

// A whole battle royale played by the program from tests/scripts/battle_royale.txt, as a player
// who waits would see it: every stage of the zone, deaths outside it, the last cell alive dying
// a second after it is left alone, and the screenshots of the way. The shipped data, with the
// roster and zone schedule that the script's waits and texts are written for.
TEST(BattleRoyaleScriptTest, TheZoneRunsEveryStageUntilNoCellIsLeft) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("gleamio-br-" + std::to_string(rd()));
    fs::create_directories(dir / "data");
    const fs::path shipped = fs::path(GLEAMIO_SOURCE_DIR) / "data";
    for (const char* f : {"catalogue.json", "nicknames.txt"}) fs::copy_file(shipped / f, dir / "data" / f);
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(shipped / "scene.json"), nullptr, true, true);
    scene["match"]["playerCount"] = 20;
    scene["battleRoyale"]["safeAreaStages"] = {{40, 0.13, 0.13}, {30, 0.09, 0.09}, {25, 0.05, 0.05}, {20, 0.02, 0.02}, {15, 0, 0}};
    scene["battleRoyale"]["safeAreaMoveSpeed"] = 0.004;  // 12.5 s for the first shrink
    std::ofstream(dir / "data" / "scene.json") << scene.dump(2);
    const std::string script = std::string(GLEAMIO_SOURCE_DIR) + "/tests/scripts/battle_royale.txt";
    const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY +
                            "' --headless --seed 7 --mode BattleRoyale --game-data data --script '" + script +
                            "' --report report.json > out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "out.txt").rdbuf();
    nlohmann::json r = nlohmann::json::parse(std::ifstream(dir / "report.json"));
    const auto& br = r["battleRoyale"];
    const int stages = static_cast<int>(scene["battleRoyale"]["safeAreaStages"].size());
    EXPECT_EQ(br["stagesReached"], stages - 1);
    EXPECT_TRUE(br["last"].get<bool>());
    EXPECT_EQ(br["scale"][0], 0.0);
    EXPECT_EQ(br["alive"], 0);
    EXPECT_NEAR(br["lastAliveSeconds"].get<double>(), 1.0, 0.05);
    // Nobody comes back in battle royale; some died to the zone, with no eater.
    const int cells = scene["match"]["playerCount"];
    EXPECT_EQ(r["events"]["deaths"], cells);
    EXPECT_EQ(r["events"]["respawns"], 0);
    EXPECT_LT(r["events"]["kills"].get<int>(), cells);
    ASSERT_EQ(r["localDeaths"].size(), 1u);
    const int place = r["localDeaths"][0]["position"];
    EXPECT_GE(place, 1);
    EXPECT_LE(place, cells);
    for (const char* shot : {"br-start.png", "br-shrinking.png", "br-late.png"}) {
        std::ifstream png(dir / shot, std::ios::binary);
        char magic[8] = {};
        png.read(magic, 8);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << shot;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
