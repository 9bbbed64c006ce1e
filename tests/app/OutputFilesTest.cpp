#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
class OutputFilesTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gleamio-outputs-" + std::to_string(rd()));
        fs::create_directories(dir / "folder");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs a short headless game with `args` through the shell; the exit code, and standard
    // error alone in `err`.
    int Run(const std::string& args, std::string& err) const {
        const std::string errFile = (dir / "stderr.txt").string();
        const std::string cmd = std::string(GLEAMIO_BINARY) + " --headless --frames 30 --game-data '" +
                                std::string(GLEAMIO_SOURCE_DIR) + "/data' --data-dir '" + (dir / "prefs").string() + "' " +
                                args + " 2>'" + errFile + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        err = ss.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The lines of `text` that are not the program's start-up notes.
    static std::vector<std::string> Problems(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("gleamio info:", 0) != 0) out.push_back(line);
        return out;
    }
};
}  // namespace

// A report or a screenshot that cannot be written whole ends the run with a non-zero exit and one
// line naming the file; nothing half-written is left in its place.
TEST_F(OutputFilesTest, AnOutputThatCannotBeWrittenWholeFailsTheRunNamingTheFile) {
    struct Case { std::string option, path, reason; };
    const std::string missing = (dir / "no/such/folder/out").string();
    const std::string folder = (dir / "folder").string();
    const Case cases[] = {
        {"--report", "/dev/full", "No space left on device"},
        {"--report", missing + ".json", "No such file or directory"},
        {"--report", folder, "is a folder"},
        {"--screenshot", "/dev/full", "No space left on device"},
        {"--screenshot", missing + ".png", "No such file or directory"},
        {"--screenshot", folder, "is a folder"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Run(c.option + " '" + c.path + "'", err), 1) << c.option << " " << c.path << "\n" << err;
        const auto lines = Problems(err);
        const std::string what = c.option == "--report" ? "report" : "screenshot";
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_EQ(lines[0], "gleamio: cannot write the " + what + " " + c.path + ": " + c.reason);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "folder"), fs::directory_iterator()), 0);
    // Standard output that cannot take the report fails the same way.
    std::string err;
    EXPECT_EQ(Run("--report - >/dev/full", err), 1) << err;
    EXPECT_EQ(Problems(err), std::vector<std::string>{"gleamio: cannot write the report: standard output cannot be written"});
}

// Written outputs are whole: the report parses, the picture ends with its closing chunk, and an
// older file in their place is replaced.
TEST_F(OutputFilesTest, OutputsAreWrittenWholeOverAnOlderFile) {
    const fs::path report = dir / "report.json", shot = dir / "shot.png";
    std::ofstream(report) << "an older report, longer than nothing";
    std::ofstream(shot) << "an older picture";
    std::string err;
    ASSERT_EQ(Run("--report '" + report.string() + "' --screenshot '" + shot.string() + "'", err), 0) << err;
    std::ifstream in(report);
    const auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 30);
    std::ifstream png(shot, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(png)), {});
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
    int others = 0;
    for (const auto& e : fs::directory_iterator(dir)) others += e.path().filename().string()[0] == '.';
    EXPECT_EQ(others, 0);  // no temporary file left beside them
}
