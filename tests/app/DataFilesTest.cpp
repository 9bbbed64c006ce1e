#include "world/DataError.h"
#include "world/JsonReader.h"
#include "world/SceneConfig.h"
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {
const fs::path kSource = GLEAMIO_SOURCE_DIR;

json ShippedScene() {
    std::ifstream in(kSource / "data/scene.json");
    return json::parse(in, nullptr, true, true);
}

// The message a scene file gives, or "" when it loads.
std::string SceneProblem(const std::string& path) {
    try {
        SceneConfig::Load(path);
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

class DataFilesTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gleamio-datafiles-" + std::to_string(rd()));
        fs::create_directories(dir / "data");
        for (const char* f : {"scene.json", "catalogue.json", "nicknames.txt"}) fs::copy_file(kSource / "data" / f, dir / "data" / f);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Write(const json& scene) {
        const std::string path = (dir / "scene.json").string();
        std::ofstream(path) << scene.dump(2);
        return path;
    }
    // Runs the game on the data folder; returns its exit code and what it printed.
    int Run(const std::string& args, std::string& out) const {
        const std::string cmd = std::string(GLEAMIO_BINARY) + " --headless --frames 1 --game-data '" + (dir / "data").string() +
                                "' --data-dir '" + (dir / "prefs").string() + "' " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        std::array<char, 4096> buf{};
        out.clear();
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        const int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};
}  // namespace

// A data file is read only when it is a regular file of a sane size: in its place a FIFO would
// hang the start and a link to /dev/zero would fill the memory. Each is the data error, exit 2,
// naming the file.
TEST_F(DataFilesTest, OnlyRegularFilesOfASaneSizeAreRead) {
    struct Case { const char* file; std::function<void(const fs::path&)> make; const char* says; };
    const Case cases[] = {
        {"scene.json", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "scene.json: file: is not a regular file"},
        {"scene.json", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "scene.json: file: is not a regular file"},
        {"catalogue.json", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "catalogue.json: file: is not a regular file"},
        {"nicknames.txt", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "nicknames.txt: file: is not a regular file"},
        {"nicknames.txt", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "nicknames.txt: file: is not a regular file"},
        {"catalogue.json", [](const fs::path& p) { fs::create_directory(p); }, "catalogue.json: file: is a folder, not a file"},
        {"scene.json", [](const fs::path& p) { std::ofstream(p) << std::string((4u << 20) + 1, ' '); }, "scene.json: file: is larger than 4 MB"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "data" / c.file;
        const fs::path kept = dir / (std::string(c.file) + ".kept");
        fs::rename(file, kept);
        c.make(file);
        std::string out;
        EXPECT_EQ(Run("", out), 2) << c.says << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        fs::remove_all(file);
        fs::rename(kept, file);
    }
    std::string out;
    EXPECT_EQ(Run("", out), 0) << out;
}

// A whole number out of its field's range is an error naming the field, in single values, in
// pairs and in lists alike, however far out it is: never wrapped into range.
TEST_F(DataFilesTest, WholeNumbersOutOfRangeNameTheirFieldAndNeverWrap) {
    struct Case { const char* section; const char* key; json value; const char* says; };
    const Case cases[] = {
        {"arena", "areaRangeX", json::parse("[-220, 4294967516]"), "/arena/areaRangeX: expected [lower, upper], whole numbers from -100000 to 100000"},
        {"arena", "areaRangeY", json::parse("[-18446744073709551615, 220]"), "/arena/areaRangeY: expected [lower, upper], whole numbers"},
        {"arena", "areaRangeY", json::parse("[-220, 18446744073709551616]"), "/arena/areaRangeY: expected [lower, upper], whole numbers"},
        {"match", "playerCount", json::parse("920599396566"), "/match/playerCount: expected a whole number from 1 to 5000"},
        {"match", "playerCount", json::parse("18446744073709551615"), "/match/playerCount: expected a whole number from 1 to 5000"},
        {"match", "levelXPValues", json::parse("[0, 150, 4294967446]"), "/match/levelXPValues/2: expected a whole number from 0 to 1000000000"},
        {"match", "levelXPValues", json::parse("[0, 150, -9223372036854775808]"), "/match/levelXPValues/2: expected a whole number"},
        {"farm", "ghostBonusCount", json::parse("4294967300"), "/farm/ghostBonusCount: expected a whole number from 0 to 1000"},
        {"battleRoyale", "safeAreaStages", json::parse("[[4294967336, 0.13, 0.13]]"), "/battleRoyale/safeAreaStages/0/0: expected a whole number"},
    };
    for (const Case& c : cases) {
        json scene = ShippedScene();
        ASSERT_TRUE(scene[c.section].contains(c.key)) << c.key;
        scene[c.section][c.key] = c.value;
        const std::string path = Write(scene);
        EXPECT_EQ(SceneProblem(path).rfind(path + ": " + c.says, 0), 0u) << c.value.dump() << ": " << SceneProblem(path);
    }
}

// Documents of the wrong shape and numbers the JSON library refuses are data errors with the
// file and the place (small files under tests/fixtures/scene).
TEST_F(DataFilesTest, BrokenSceneFilesAreDataErrorsNamingThePlace) {
    struct Case { const char* file; const char* says; };
    const Case cases[] = {
        {"number-too-large-for-a-double.json", ": line 1, column 6: number overflow parsing '1e999'"},
        {"top-level-list.json", ": /: expected an object"},
        {"section-as-number.json", ": /physics: expected an object"},
    };
    for (const Case& c : cases) {
        const std::string path = (kSource / "tests/fixtures/scene" / c.file).string();
        EXPECT_EQ(SceneProblem(path).rfind(path + c.says, 0), 0u) << SceneProblem(path);
    }
}

// A script file is read the same way: a device or a FIFO named as the script stops the start with
// the reason, instead of hanging it or filling the memory.
TEST_F(DataFilesTest, AScriptThatIsNoRegularFileStopsTheStart) {
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    struct Case { std::string script, says; };
    const Case cases[] = {{"/dev/zero", "gleamio: the script /dev/zero is not a regular file"},
                          {(dir / "fifo.txt").string(), "gleamio: the script " + (dir / "fifo.txt").string() + " is not a regular file"},
                          {(dir / "none.txt").string(), "gleamio: the script " + (dir / "none.txt").string() +
                                                            " cannot be read: No such file or directory"}};
    for (const Case& c : cases) {
        const std::string cmd = std::string(GLEAMIO_BINARY) + " --headless --script '" + c.script + "' --game-data '" +
                                (dir / "data").string() + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        std::string out;
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        const int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
        EXPECT_NE(out.find(c.says + "\n"), std::string::npos) << out;
    }
}

// The tutorial's clip names are the menu's to know: the game checks them as it reads its scene
// values, before anything is built, and stops on a name it has no clip for.
TEST_F(DataFilesTest, TheGameStopsOnATutorialClipItHasNot) {
    json scene = ShippedScene();
    scene["menu"]["tutorialClips"][2] = "juggle";
    std::ofstream(dir / "data" / "scene.json") << scene.dump(2);
    std::string out;
    EXPECT_EQ(Run("", out), 2) << out;
    EXPECT_NE(out.find("scene.json: /menu/tutorialClips/2: not a tutorial clip (steer, boost, bomb, pause)"), std::string::npos)
        << out;
}
