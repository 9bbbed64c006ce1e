/*
 * Runs the real game program on a script and checks the files it leaves behind: analytics records,
 * a widget dump, a screenshot and the saved reminders. The fixture gives the program a folder of
 * its own with a copy of the game data, and removes it afterwards. The last test needs no program
 * and checks how single review commands are parsed.
 */
#include "app/ScriptParser.h"
#include "platform/AnalyticsSink.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The outside services as a player meets them, played by the program from tests/scripts.
class ServicesScriptTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps runs that happen at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("gleamio-services-" + std::to_string(rd()));
        fs::create_directories(dir / "game");
        // The shipped data, with the consent check asking the loopback address (where nothing listens).
        const std::string data = std::string(GLEAMIO_SOURCE_DIR) + "/data/";
        // The last two arguments make the parser throw on bad JSON and accept comments in the
        // file.
        json scene = json::parse(std::ifstream(data + "scene.json"), nullptr, true, true);
        scene["services"]["consentHost"] = "https://127.0.0.1:1";
        std::ofstream(dir / "game" / "scene.json") << scene.dump(2);
        for (const char* f : {"catalogue.json", "nicknames.txt"}) fs::copy_file(data + f, dir / "game" / f);
    }
    void TearDown() override {
        // With an error code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The command first changes into the test's folder, so "game", "data" and "out.txt" are
    // relative to it, while the script needs its full path. The fixed seed makes the random
    // choices repeatable. The result is the raw status from std::system: 0 means the program ended
    // with exit code 0, but other values are not plain exit codes.
    int Play(const std::string& script) {
        const std::string path = std::string(GLEAMIO_SOURCE_DIR) + "/tests/scripts/" + script;
        const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY +
                                "' --headless --seed 3 --network online --game-data game --data-dir data --script '" + path +
                                "' > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    // Returns what the last Play printed, errors included, so that a failed run explains itself in
    // the test's message.
    std::string Output() const {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ServicesScriptTest, AFirstMatchIsReportedToTheBoardAndItsEventsAreKeptInOrder) {
    ASSERT_EQ(Play("services_leaderboard.txt"), 0) << Output();
    EXPECT_TRUE(fs::is_regular_file(dir / "leaderboard.png"));
    std::vector<std::string> seen;
    // Stays at -1 if no "complete" record is found, which the check for a score above 0 then
    // catches.
    int32_t score = -1;
    for (const json& e : AnalyticsSink::Read((dir / "data" / AnalyticsSink::kFileName).string())) {
        // Design events are listed by id and the rest by status, so one list shows the order
        // across both kinds.
        seen.push_back(e.value("kind", "") == "design" ? e.value("id", "") : e.value("status", ""));
        if (e.value("status", "") == "complete") score = e.value("score", -1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"PlayerSkill:Beginner", "GameMode:FFA", "start", "complete"}));
    // The life's score is the one the board shows.
    const json dump = json::parse(std::ifstream(dir / "leaderboard.json"));
    // Takes the score text of the first row on the FFA board. If there is no such widget the
    // result is an empty string, which can't equal a number.
    const std::string shown = [&] {
        for (const json& w : dump["widgets"])
            if (w.value("path", "").find("FFABoard/row/0/score") != std::string::npos) return w.value("text", "");
        return std::string();
    }();
    EXPECT_GT(score, 0);
    EXPECT_EQ(shown, std::to_string(score));
    // The collected daily bonus left its reminder in the data folder.
    const json reminders = json::parse(std::ifstream(dir / "data" / "notifications.json"));
    ASSERT_EQ(reminders["notifications"].size(), 1u);
    EXPECT_EQ(reminders["notifications"][0]["text"], "Get Daily Bonus Coin");
}

TEST(ReviewScriptCommandTest, SetsTheStoresAnswersFromAScript) {
    struct Case {
        const char* line;
        bool ok;
        ScriptCommand::Kind kind;
        const char* error;
    } cases[] = {
        {"review request fail network", true, ScriptCommand::Kind::ReviewRequest, "network"},
        {"review launch ok", true, ScriptCommand::Kind::ReviewLaunch, ""},
        {"review launch fail", false, {}, ""},
        {"review later ok", false, {}, ""},
    };
    // "review launch fail" is refused because it names no error, and "review later ok" because
    // "later" is not a step of the review. For refused lines only the parser's answer is checked;
    // their kind and error columns are fillers.
    for (const Case& c : cases) {
        std::optional<ScriptCommand> cmd;
        std::string error;
        ASSERT_EQ(ScriptParser::ParseLine(c.line, 1, cmd, error), c.ok) << c.line << ": " << error;
        if (!c.ok) continue;
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmd->kind, c.kind);
        // The command's text carries the error to simulate, so "review request fail network"
        // yields "network".
        EXPECT_EQ(cmd->text, c.error);
    }
}

}  // namespace
