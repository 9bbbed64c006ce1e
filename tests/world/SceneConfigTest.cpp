/*
 * Holds the shipped data/scene.json to the table of values that SceneConfig::Describe() declares,
 * and holds the loader to the messages it gives for bad input. The first test compares table and
 * file in both directions, using Scan because a parsed JSON document no longer knows its lines and
 * comments. The other two load changed copies that the fixture writes to a temporary directory.
 * Messages are compared whole, path included, so rewording one or changing a range in the loader
 * means changing the expected texts here too.
 */
#include "world/DataError.h"
#include "world/SceneConfig.h"
#include "support/JsonText.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string ShippedScenePath() { return std::string(GLEAMIO_SOURCE_DIR) + "/data/scene.json"; }

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a directory with a random number in its name, so that test processes running
// side by side do not overwrite each other's scene.json.
class SceneConfigTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gleamio-scene-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure without throwing, so a directory that
        // cannot be deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Write(const std::string& text) {
        std::string path = (dir / "scene.json").string();
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before the caller loads the path. A second Write in one test replaces the first file.
        std::ofstream(path) << text;
        return path;
    }
    // The message SceneConfig::Load gives for a file, or "" when it loads.
    static std::string LoadProblem(const std::string& path) {
        // Only a DataError becomes a message; an exception of another type passes through and
        // fails the test.
        try {
            SceneConfig::Load(path);
        } catch (const DataError& e) {
            return e.what();
        }
        return "";
    }
};

// Where each "section/key" of scene.json sits (its line), and which lines carry a comment.
struct SceneFileLayout {
    std::map<std::string, int> lineOf;
    // `commentOnly` is the part of `commented` where nothing but space comes before the comment.
    // The two are kept apart because a comment at the end of a line belongs to the value on that
    // line, not to the one below.
    std::set<int> commented, commentOnly;
};

// Walks the text once, counting brackets: a string before a colon at depth 1 is a section, at
// depth 2 a key, and deeper colons are passed over. It relies on `//` comments and on strings
// without escaped quotes, since a string is taken to end at the next quote.
SceneFileLayout Scan(const std::string& text) {
    SceneFileLayout out;
    int depth = 0, line = 1;
    bool lineHasCode = false;
    std::string section, lastString;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\n') {
            ++line;
            lineHasCode = false;
        } else if (ch == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            out.commented.insert(line);
            if (!lineHasCode) out.commentOnly.insert(line);
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (ch == '"') {
            size_t end = text.find('"', i + 1);
            lastString = text.substr(i + 1, end - i - 1);
            // Jumping to the closing quote keeps a colon, bracket or `//` inside a string from
            // being read as structure or as a comment.
            i = end;
            lineHasCode = true;
        } else if (ch == ':') {
            if (depth == 1) section = lastString;
            if (depth == 2) out.lineOf[section + "/" + lastString] = line;
        } else if (ch == '{' || ch == '[') {
            ++depth;
            lineHasCode = true;
        } else if (ch == '}' || ch == ']') {
            --depth;
            lineHasCode = true;
        } else if (!isspace(static_cast<unsigned char>(ch))) {
            lineHasCode = true;
        }
    }
    return out;
}
}

// One declaration per value: the shipped file holds every declared value, each with a comment on its
// line or just above it, and nothing the game does not read.
TEST_F(SceneConfigTest, EveryValueIsDeclaredOnceAndTheSceneFileHoldsEachWithAComment) {
    const SceneFileLayout file = Scan(ReadText(ShippedScenePath()));
    const auto& values = SceneConfig::Describe();
    std::set<std::string> declared;
    std::set<const void*> members;
    // All member addresses are taken in this one object, so two values that write to the same
    // field show up as the same address in `members`.
    SceneConfig config;
    for (const SceneValue& v : values) {
        const std::string path(v.path);
        EXPECT_TRUE(declared.insert(path).second) << path << " is declared twice";
        EXPECT_TRUE(members.insert(std::visit([](auto* p) -> const void* { return p; }, v.member(config))).second)
            << path << " shares its member with another value";
        EXPECT_FALSE(v.comment.empty()) << path;
        EXPECT_EQ(v.IsNumeric(), v.range.has_value()) << path << ": numbers need a range, other values none";
        if (v.range) {
            EXPECT_LT(v.range->lo, v.range->hi) << path;
        }
        auto at = file.lineOf.find(path);
        if (at == file.lineOf.end()) {
            ADD_FAILURE() << path << " is declared but missing from data/scene.json";
            continue;
        }
        EXPECT_TRUE(file.commented.count(at->second) || file.commentOnly.count(at->second - 1))
            << path << " (line " << at->second << ") has no comment";
    }
    // The layer tables are read by name, not declared one by one.
    for (const auto& [path, line] : file.lineOf) {
        if (path == "physics/layers" || path == "physics/collide") continue;
        EXPECT_TRUE(declared.count(path)) << path << " (line " << line << ") is in data/scene.json but never read";
    }
}

// The declared defaults make a whole scene that passes every rule, and a new SceneConfig holds them.
TEST_F(SceneConfigTest, TheDeclaredDefaultsMakeAValidScene) {
    // The last argument makes the parser skip comments, which the shipped file is full of.
    nlohmann::json shipped = nlohmann::json::parse(ReadText(ShippedScenePath()), nullptr, true, true);
    nlohmann::json doc = nlohmann::json::object();
    for (const SceneValue& v : SceneConfig::Describe()) doc[v.Section()][v.Key()] = v.byDefault;
    // The layer tables have no declared defaults, so the shipped ones complete the document.
    doc["physics"]["layers"] = shipped["physics"]["layers"];
    doc["physics"]["collide"] = shipped["physics"]["collide"];
    doc["cell"]["minMass"] = 37;  // one value off its default, to see the file wins over it
    SceneConfig fromFile = SceneConfig::Load(Write(doc.dump(2)));
    SceneConfig fresh;
    EXPECT_EQ(fromFile.cell.minMass, 37);
    const auto& values = SceneConfig::Describe();
    auto minMass = std::find_if(values.begin(), values.end(), [](const SceneValue& v) { return v.path == "cell/minMass"; });
    ASSERT_NE(minMass, values.end());
    EXPECT_EQ(fresh.cell.minMass, minMass->byDefault.get<int>());
    EXPECT_EQ(fromFile.cell.maxMass, fresh.cell.maxMass);
    EXPECT_EQ(fromFile.palette, fresh.palette);
    EXPECT_EQ(fromFile.levelXPValues, fresh.levelXPValues);
}

// A bad value stops the load with the file, the place and what was expected, ranges included.
TEST_F(SceneConfigTest, BadValuesNameThePlaceAndTheExpectedRange) {
    // Each case puts one bad value into the shipped file by its key, whatever value ships there.
    const std::string shipped = ReadText(ShippedScenePath());
    const nlohmann::json values = nlohmann::json::parse(shipped, nullptr, true, true);
    // Taken from the shipped maximum so that it stays one too high when that changes. The case
    // expects the maxMass message, so the number must still lie within minMass's own range of 0 to
    // 1000000.
    const std::string aboveMaxMass = std::to_string(values["cell"]["maxMass"].get<int>() + 1);
    // `expect` is the message after the file path, with `@` for the line of the value. Places
    // count from zero: in [0, 4600, 1000] the value that fails to rise is levelXPValues/2.
    // 18446744073709551615 and -3000000000 do not fit a 32-bit int, so they show that the range is
    // checked before any narrowing. 1e999 already fails in the parser; its column depends on how
    // the minMass line is indented.
    struct Case { std::string key, value, expect; } cases[] = {
        {"minMass", "\"ten\"", ": /cell/minMass: expected a whole number from 0 to 1000000"},
        {"minMass", "2000000", ": /cell/minMass: expected a whole number from 0 to 1000000"},
        {"minMass", "10.5", ": /cell/minMass: expected a whole number from 0 to 1000000"},
        {"minMass", "18446744073709551615", ": /cell/minMass: expected a whole number from 0 to 1000000"},
        {"minMass", "1e999", ": line @, column 21: number overflow parsing '1e999'"},
        {"minMass", aboveMaxMass, ": /cell/minMass: must not exceed maxMass"},
        {"eatingTolerance", "-1", ": /match/eatingTolerance: expected a number from 0.0001 to 10"},
        {"playerCount", "true", ": /match/playerCount: expected a whole number from 1 to 5000"},
        {"ffaModeLeaderboardIDAndroid", "7", ": /match/ffaModeLeaderboardIDAndroid: expected a text"},
        {"levelXPValues", "[0, 4600, 1000]", ": /match/levelXPValues/2: levels must need more XP one after another"},
        {"levelXPValues", "[0, 1000, -4600]", ": /match/levelXPValues/2: expected a whole number from 0 to 1000000000"},
        {"areaRangeX", "[-3000000000, 220]", ": /arena/areaRangeX: expected [lower, upper], whole numbers from -100000 to 100000"},
        {"areaRangeX", "[220, -220]", ": /arena/areaRangeX: lower bound must be below the upper bound"},
        {"areaRangeX", "[-10, 10]", ": /arena/areaRangeX: arena too narrow for item margins"},
        {"defaultPlayerSize", "[0.5, 1e300]", ": /cell/defaultPlayerSize: expected [x, y], numbers from 0.01 to 100"},
        {"shieldColor", "[1.0, 2.0, 1.0]", ": /cell/shieldColor: colour parts must be numbers from 0 to 1"},
        {"Probe", "32", ": /physics/layers/Probe: expected a whole number from 0 to 31"},
        {"collide", "[[\"Player\", \"Player\"], [\"Probe\", \"Nowhere\"]]", ": /physics/collide/1: unknown layer 'Nowhere'"},
    };
    for (const Case& c : cases) {
        // Starts from the shipped text again each time, so that the value under test is the only
        // bad one when the load stops.
        std::string text = shipped;
        const size_t at = ReplaceJsonValue(text, c.key, c.value);
        ASSERT_NE(at, std::string::npos) << c.key;
        const std::string path = Write(text);
        std::string expect = path + c.expect;
        if (auto hole = expect.find('@'); hole != std::string::npos)
            expect.replace(hole, 1, std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n')));
        EXPECT_EQ(LoadProblem(path), expect) << c.key << ": " << c.value;
    }
    // A key the loader needs, missing under a misspelt name.
    std::string text = shipped;
    const size_t at = text.find("\"deathBurstCount\"");
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of the old key with both its quotes. The message must name the key that is
    // missing, not the misspelt one found.
    text.replace(at, 17, "\"deathBurstCounts\"");
    EXPECT_EQ(LoadProblem(Write(text)), (dir / "scene.json").string() + ": /cell/deathBurstCount: missing");
    // The unchanged text loads, so the failures above come from the one change each case made.
    EXPECT_EQ(LoadProblem(Write(shipped)), "");
}
