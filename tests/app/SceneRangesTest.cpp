#include "world/DataError.h"
#include "world/SceneConfig.h"
#include "arena/FarmManager.h"
#include "support/GameFixture.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {
const SceneValue& Declared(std::string_view path) {
    for (const SceneValue& v : SceneConfig::Describe())
        if (v.path == path) return v;
    throw std::logic_error("undeclared " + std::string(path));
}

// Every value a declared range lets through at one of its ends, in the file's own form.
std::vector<nlohmann::json> Ends(const SceneValue& v) {
    const double lo = v.range->lo, hi = v.range->hi;
    using J = nlohmann::json;
    auto whole = [](double d) { return J(static_cast<int64_t>(d)); };
    switch (v.kind) {
        case SceneValue::Kind::Int: return {whole(lo), whole(hi)};
        case SceneValue::Kind::Float: return {J(lo), J(hi)};
        case SceneValue::Kind::Vec2: return {J::array({lo, lo}), J::array({hi, hi}), J::array({lo, hi}), J::array({hi, lo})};
        case SceneValue::Kind::IntPair: return {J::array({whole(lo), whole(hi)}), J::array({-14, 14})};
        case SceneValue::Kind::IntArray: return {J::array({whole(lo)}), J::array({whole(lo), whole(hi)})};
        case SceneValue::Kind::StageList: return {J::array({J::array({100000, hi, hi}), J::array({0, lo, lo})}), J::array()};
        default: return {};
    }
}
}  // namespace

class SceneRangesTest : public GameFixture {};

// Whatever a declared range lets through, the game runs: each numeric value at either end of its
// range (the others as shipped) either breaks a rule between values, which names it, or builds a
// scene that plays a match in every mode without a crash or a hang.
TEST_F(SceneRangesTest, EveryValueAtEitherEndOfItsRangeBuildsAndPlays) {
    const nlohmann::json shipped = scene;
    int played = 0, refused = 0;
    for (const SceneValue& v : SceneConfig::Describe()) {
        if (!v.range) continue;
        for (const nlohmann::json& end : Ends(v)) {
            scene = shipped;
            scene[v.Section()][v.Key()] = end;
            const std::string what = std::string(v.path) + " = " + end.dump();
            try {
                world.reset();
                Build(7);
            } catch (const DataError& e) {
                EXPECT_NE(std::string(e.what()).find("/" + v.Section() + "/"), std::string::npos) << what << ": " << e.what();
                ++refused;
                continue;
            }
            const GameMode mode = static_cast<GameMode>(played % 4);
            StartMatch(mode);
            Frames(20);
            const Vector3 p = local().transform()->position();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << what;
            ++played;
        }
    }
    EXPECT_GT(played, 120);
    EXPECT_LT(refused, played / 5) << refused << " ends refused";
}

// Sizing a simulation keeps every count and the arena within the declared ranges, in 64 bits,
// whatever the scene's own density gives: a single pellet in the scene's arena asks for an
// arena of 200 000 pellets about 450 times wider, and the bonuses grow with its area.
TEST(SceneSizing, SimulationSizesStayWithinTheDeclaredRanges) {
    struct Case { int food0, mega0, ghosts0, bots, food; int half, mega, ghosts; };
    const Case cases[] = {
        {1000, 12, 4, 20, 1000, 220, 12, 4},          // the shipped density: unchanged
        {1000, 12, 4, 4000, 20000, 3111, 2399, 799},  // the benchmark's arena
        {1, 10000, 1000, 20, 200000, 98386, 10000, 1000},
        {1, 12, 4, 5000, 200000, 98386, 10000, 1000},
        {0, 12, 4, 5000, 0, 3478, 2999, 999},
    };
    for (const Case& c : cases) {
        SceneConfig config;
        config.farm.foodCount = c.food0;
        config.farm.megaFoodCount = c.mega0;
        config.farm.ghostBonusCount = c.ghosts0;
        config.SizeFor(c.bots, c.food);
        EXPECT_EQ(config.areaRangeX, (std::array<int32_t, 2>{-c.half, c.half})) << c.food0 << " " << c.food;
        EXPECT_EQ(config.areaRangeY, config.areaRangeX);
        EXPECT_EQ(config.farm.megaFoodCount, c.mega) << c.food0 << " " << c.food;
        EXPECT_EQ(config.farm.ghostBonusCount, c.ghosts) << c.food0 << " " << c.food;
        EXPECT_EQ(config.playerCount, c.bots);
        EXPECT_EQ(config.farm.foodCount, c.food);
        EXPECT_LE(config.farm.megaFoodCount, Declared("farm/megaFoodCount").range->hi);
        EXPECT_LE(config.farm.ghostBonusCount, Declared("farm/ghostBonusCount").range->hi);
    }
}

// The largest simulation a scene can ask for is set up and played: with one pellet in the scene
// and 200 000 asked for, the thousand bonuses spread over the huge arena without a spot search
// over every pair.
TEST(SceneSizing, TheLargestSimulationIsSetUpAndPlayed) {
    const std::string dir = ::testing::TempDir() + "gleamio-largest-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    for (const char* f : {"catalogue.json", "nicknames.txt"})
        std::filesystem::copy_file(std::string(GLEAMIO_SOURCE_DIR) + "/data/" + f, dir + "/" + f,
                                   std::filesystem::copy_options::overwrite_existing);
    std::ifstream in(std::string(GLEAMIO_SOURCE_DIR) + "/data/scene.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
    scene["farm"]["foodCount"] = 1;
    scene["farm"]["megaFoodCount"] = static_cast<int>(Declared("farm/megaFoodCount").range->hi);
    std::ofstream(dir + "/scene.json") << scene.dump(2);
    const std::string cmd = std::string(GLEAMIO_BINARY) + " --headless --simulate --bots 20 --food 200000 --frames 2 --report - --game-data '" +
                            dir + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    const auto report = nlohmann::json::parse(out.substr(out.find('{')));
    // The arena grows with the square root of the food asked for, up to the widest one declared.
    const double half = scene["arena"]["areaRangeX"][1].get<double>();
    const double widest = Declared("arena/areaRangeX").range->hi;
    EXPECT_EQ(report["simulation"]["arena"], 2 * static_cast<int>(std::min(half * std::sqrt(200000.0), widest)));
    EXPECT_EQ(report["frames"], 2);
}
