/*
 * Tests the built game from outside: each test runs the binary through a shell and judges it by
 * exit code, printed text and the files it leaves. The fixture gives every test its own temporary
 * folder with a copy of the shipped data, so a test may damage files freely. RunGame merges both
 * output streams, which lets one string serve for error messages and for a report printed to
 * standard output.
 */
#include "support/JsonText.h"
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

// Runs the game program; returns its exit code and what it printed (both streams).
static int RunGame(const std::string& args, std::string& out) {
    // The arguments reach the shell unquoted, so one string can carry several options split at
    // spaces.
    std::string cmd = std::string(GLEAMIO_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    out.clear();
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // The output was read to its end first; a child blocked on a full pipe would never exit, and
    // pclose waits for that exit.
    int status = pclose(p);
    // An end by signal has no exit code and gives -1, a value none of the tests expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CommandLineTest : public ::testing::Test {
protected:
    fs::path tmp;
    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps test processes that run side by side out of each other's
        // folders.
        tmp = fs::temp_directory_path() / ("gleamio-cli-" + std::to_string(rd()));
        fs::create_directories(tmp / "data");
        for (const char* f : {"scene.json", "catalogue.json", "nicknames.txt"})
            if (fs::exists(fs::path(GLEAMIO_SOURCE_DIR) / "data" / f))
                fs::copy_file(fs::path(GLEAMIO_SOURCE_DIR) / "data" / f, tmp / "data" / f);
    }
    void TearDown() override {
        // With an error code, a failed clean-up does not throw.
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    std::string DataArg() const { return "--game-data " + (tmp / "data").string(); }
};

TEST_F(CommandLineTest, BadValuesGiveUsageAndExitTwo) {
    std::string out;
    // In turn: an unknown mode, a negative duration, an unknown option, and an option the program
    // must refuse.
    for (const char* args : {"--headless --mode Chess", "--headless --seconds -3", "--headless --bogus", "--simulate"}) {
        EXPECT_EQ(RunGame(args, out), 2) << args;
        EXPECT_FALSE(out.empty()) << args;
    }
    EXPECT_EQ(RunGame("--help", out), 0);
    EXPECT_NE(out.find("--headless"), std::string::npos);
}

TEST_F(CommandLineTest, DamagedDataStopsStartUpNamingFilePlaceAndProblem) {
    // `expect` is a fragment of the message, not all of it. The first case cuts the file in half,
    // so the parser fails at a line; the reversed pair [220, -220] is valid JSON and must be
    // caught by the range check.
    struct Case { const char* file; std::function<void(std::string&)> damage; const char* expect; } cases[] = {
        {"scene.json", [](std::string& t) { t = t.substr(0, t.size() / 2); }, "scene.json: line"},
        {"scene.json", [](std::string& t) { ReplaceJsonValue(t, "minMass", "\"ten\""); }, "/cell/minMass: expected a whole number"},
        {"scene.json", [](std::string& t) { ReplaceJsonValue(t, "areaRangeX", "[220, -220]"); }, "/arena/areaRangeX"},
        {"catalogue.json", [](std::string& t) { t = "{ \"classicSkins\": [] }"; }, "catalogue.json"},
        // Numbers too large for a double are the same data error, not a crash.
        {"scene.json", [](std::string& t) { ReplaceJsonValue(t, "minMass", "1e999"); }, "number overflow parsing '1e999'"},
        {"catalogue.json", [](std::string& t) { ReplaceJsonValue(t, "skinPrice", "1e400"); }, "number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        fs::path file = tmp / "data" / c.file;
        std::string original;
        {
            std::ifstream in(file);
            original.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::string damaged = original;
        c.damage(damaged);
        // The temporary stream closes at the end of this statement, so the game finds the whole
        // text on disk.
        std::ofstream(file) << damaged;
        std::string out;
        EXPECT_EQ(RunGame("--headless --seconds 0 " + DataArg(), out), 2) << c.expect;
        EXPECT_NE(out.find(c.expect), std::string::npos) << out;
        // Put back so that the next case meets only its own damage.
        std::ofstream(file) << original;
    }
    // A missing file must be reported like a damaged one. This comes last because the file is not
    // restored.
    fs::remove(tmp / "data" / "scene.json");
    std::string out;
    EXPECT_EQ(RunGame("--headless --seconds 0 " + DataArg(), out), 2);
    EXPECT_NE(out.find("scene.json"), std::string::npos);
}

TEST_F(CommandLineTest, SameSeedGivesTheSameReport) {
    std::string a, b;
    const std::string args = "--headless --seed 7 --mode FFA --seconds 60 --autoplay --report - " + DataArg();
    ASSERT_EQ(RunGame(args, a), 0) << a;
    ASSERT_EQ(RunGame(args, b), 0) << b;
    auto report = [](const std::string& text) {
        // Log lines may precede the report, so parsing starts at the first brace; nothing may
        // follow the closing one.
        auto j = nlohmann::json::parse(text.substr(text.find('{')));
        // Real elapsed time differs between equal runs; everything else has to match.
        j.erase("wallSeconds");
        return j;
    };
    nlohmann::json ra = report(a), rb = report(b);
    EXPECT_EQ(ra, rb);
    // 60 simulated seconds at 60 frames each.
    EXPECT_EQ(ra["frames"], 3600);
    EXPECT_GT(ra["events"]["foodEaten"].get<int>(), 50);  // cells grew from food
    EXPECT_GT(ra["events"]["foodRefilled"].get<int>(), 0);  // and eaten food came back
    // Every kill of the log obeys the eating rule of its forms.
    const float T = 0.8f;
    // For an eater of mass 100, a Ghost may take cells below 0.8 * 1.1 * 100 = 88, and other forms
    // only those below 80.
    for (const auto& k : ra["killLog"]) {
        float eater = k["eaterMass"].get<float>(), eaten = k["eatenMass"].get<float>();
        if (k["eaterForm"] == "Ghost") EXPECT_LT(eaten, T * 1.1f * eater);
        else EXPECT_GT(T * eater, eaten);
        EXPECT_EQ(k["eatenForm"], "Circle");
    }
}

TEST_F(CommandLineTest, DamagedPreferencesAreMovedAsideAndTheGameStarts) {
    fs::create_directories(tmp / "prefs");
    // Not an SQLite file, so opening the preferences has to fail.
    std::ofstream(tmp / "prefs" / "prefs.sqlite3") << "this is not a database at all";
    std::string out;
    EXPECT_EQ(RunGame("--headless --seconds 1 --data-dir " + (tmp / "prefs").string() + " " + DataArg(), out), 0) << out;
    // Only the word "damaged" in some file name is required; the rest of the name is left open.
    bool movedAside = false;
    for (auto& e : fs::directory_iterator(tmp / "prefs"))
        if (e.path().filename().string().find("damaged") != std::string::npos) movedAside = true;
    EXPECT_TRUE(movedAside);
    EXPECT_NE(out.find("damaged"), std::string::npos) << out;
}

TEST_F(CommandLineTest, HeadlessScreenshotIsAPng) {
    std::string out;
    fs::path png = tmp / "shot.png";
    ASSERT_EQ(RunGame("--headless --seconds 2 --autoplay --screenshot " + png.string() + " " + DataArg(), out), 0) << out;
    std::ifstream in(png, std::ios::binary);
    // Zeroed, so a short or failed read cannot match by chance.
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG signature has one non-text byte before the letters, hence the offset of 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // The floor rejects a file with a valid signature but hardly any picture data.
    EXPECT_GT(fs::file_size(png), 10000u);
}
