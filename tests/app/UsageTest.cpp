#include "support/Command.h"
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {
// Runs the game program with `args`; its exit code, and standard error in `err`.
int RunGame(const std::string& args, std::string& out, std::string& err) {
    const std::string errFile = ::testing::TempDir() + "gleamio-usage-" + std::to_string(::getpid()) + ".txt";
    const std::string cmd = std::string(GLEAMIO_BINARY) + " " + args + " 2>'" + errFile + "'";
    const int code = RunCommand(cmd, out);
    err.clear();
    if (FILE* e = fopen(errFile.c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), e)) > 0) err.append(buf.data(), n);
        fclose(e);
    }
    std::remove(errFile.c_str());
    return code;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
}  // namespace

// A bad command line is one clear line naming the option and the value, then a short hint;
// numbers that are no numbers, or do not fit, are refused rather than taken as something else.
TEST(Usage, ABadCommandLineIsOneLineAndAHint) {
    struct Case { const char* args; const char* first; };
    const Case cases[] = {
        {"--seconds nan", "gleamio: --seconds: expected a number from 0 to 10000000, not 'nan'"},
        {"--seconds inf", "gleamio: --seconds: expected a number from 0 to 10000000, not 'inf'"},
        {"--seconds -3", "gleamio: --seconds: expected a number from 0 to 10000000, not '-3'"},
        {"--seconds 1e400", "gleamio: --seconds: expected a number from 0 to 10000000, not '1e400'"},
        {"--seed 18446744073709551616", "gleamio: --seed: expected a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {"--seed -1", "gleamio: --seed: expected a whole number from 0 to 18446744073709551615, not '-1'"},
        {"--seed 1.5", "gleamio: --seed: expected a whole number from 0 to 18446744073709551615, not '1.5'"},
        {"--frames 99999999999999999999", "gleamio: --frames: expected a whole number from 0 to 1000000000, not '99999999999999999999'"},
        {"--bots 4294967297 --simulate", "gleamio: --bots: expected a whole number from 1 to 5000, not '4294967297'"},
        {"--width 0x400", "gleamio: --width: expected a whole number from 160 to 7680, not '0x400'"},
        {"--mode Chess", "gleamio: --mode: Chess not in {FFA,Teams,Tag,BattleRoyale}"},
        {"--bogus", "gleamio: The following argument was not expected: --bogus"},
        {"--script", "gleamio: --script: 1 required TEXT missing"},
        {"--seconds 3 --script x.txt", "gleamio: a script sets the length of its run; drop --seconds and --frames"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(RunGame(std::string("--headless ") + c.args, out, err), 2) << c.args << "\n" << err;
        const auto lines = Lines(err);
        ASSERT_EQ(lines.size(), 2u) << c.args << "\n" << err;
        EXPECT_EQ(lines[0], c.first) << c.args;
        EXPECT_EQ(lines[1], "Run with --help for the options.");
        EXPECT_EQ(out, "") << c.args;
    }
}

// The ends of each range are taken as given: the largest seed is the run's seed, not a value it
// was clamped to.
TEST(Usage, TheEndsOfTheRangesAreTaken) {
    std::string out, err;
    ASSERT_EQ(RunGame("--headless --seed 18446744073709551615 --seconds 10000000 --frames 2 --report - --game-data '" +
                      std::string(GLEAMIO_SOURCE_DIR) + "/data'",
                  out, err),
              0)
        << err;
    const auto report = nlohmann::json::parse(out);
    EXPECT_EQ(report["seed"].get<uint64_t>(), 18446744073709551615ull);
    EXPECT_EQ(report["frames"], 2);
}
