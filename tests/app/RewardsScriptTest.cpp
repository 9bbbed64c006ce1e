#include "support/Command.h"
#include "support/ScriptRunFixture.h"
#include "platform/WallClock.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using json = nlohmann::json;

// The daily bonus, the spin wheel and the level-up cards as a player meets them, played by the
// program from the scripts under tests/scripts, with the device's clock moved forward by `clock`.
class RewardsScriptTest : public ScriptRunFixture {
protected:
    // Runs the program headless in `dir` on the saved data of dir/prefs with a script of
    // tests/scripts (or one given as text); returns its exit code, its output in `out`.
    int Play(const std::string& script, std::string& out, const std::string& more = "") {
        const std::string path = ScriptPath(script);
        return RunCommand("cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed 3 --data-dir prefs --script '" +
                              path + "' " + more + " 2>&1",
                          out);
    }
    int PlayText(const std::string& commands, std::string& out) {
        std::ofstream(dir / "setup.txt") << commands;
        return RunCommand("cd '" + dir.string() + "' && '" + GLEAMIO_BINARY +
                              "' --headless --seed 3 --data-dir prefs --script setup.txt 2>&1",
                          out);
    }
    // A saved time and the dump's clock: the real clock may tick on between the click and the dump
    // on a loaded machine, so they agree within a few seconds.
    static void ExpectSameSecondAbout(const json& saved, const json& clock, int64_t slack = 2) {
        int64_t a = 0, b = 0;
        ASSERT_TRUE(WallClock::SecondsFromText(saved.get<std::string>(), a)) << saved;
        ASSERT_TRUE(WallClock::SecondsFromText(clock.get<std::string>(), b)) << clock;
        EXPECT_LE(std::llabs(b - a), slack) << saved << " against " << clock;
    }
    // What the last prize paid, as the earn card says it: "Earn 3500".
    static int Earned(const json& dump) {
        const json* t = Widget(dump, "earnCoinText");
        EXPECT_NE(t, nullptr);
        if (!t) return -1;
        std::smatch m;
        const std::string text = (*t)["text"];
        EXPECT_TRUE(std::regex_match(text, m, std::regex("Earn (\\d+)"))) << text;
        return m.size() == 2 ? std::stoi(m[1]) : -1;
    }
};

TEST_F(RewardsScriptTest, ThreeDaysInARowWalkTheCardsAndAGapOfTwoDaysStartsAgainAtTheFirst) {
    std::string out;
    ASSERT_EQ(Play("daily_three_days.txt", out), 0) << out;
    // The second day's card pays its 150 coins once, and the saved time moves a day on.
    const json offered = Load("daily-day2-offered.json"), collected = Load("daily-day2-collected.json");
    EXPECT_EQ(collected["prefs"]["Coin"].get<int>() - offered["prefs"]["Coin"].get<int>(), 150);
    ExpectSameSecondAbout(collected["prefs"]["LastPlayedTime"], collected["clock"]);
    const json end = Load("daily-end.json");
    EXPECT_EQ(end["prefs"]["CurrentDayValue"], 2);
    ExpectSameSecondAbout(end["prefs"]["LastPlayedTime"], end["clock"]);
    for (const char* shot : {"daily-day1.png", "daily-day3.png"}) ExpectPicture(dir / shot);
}

TEST_F(RewardsScriptTest, AFreeSpinThenEightHoursThenTheNextFreeSpin) {
    // A player far up the levels, where no prize of the wheel reaches the next level.
    std::string out;
    ASSERT_EQ(PlayText("pref XP 1650000\n", out), 0) << out;
    ASSERT_EQ(Play("spin_free_again.txt", out), 0) << out;
    for (const char* file : {"spin-first-prize.json", "spin-second-prize.json"}) {
        const json prize = Load(file);
        const int earned = Earned(prize);
        const int coins = prize["prefs"]["Coin"].get<int>() - 100, xp = prize["prefs"]["XP"].get<int>() - 1650000;
        if (file == std::string("spin-first-prize.json")) {
            EXPECT_EQ(coins + xp, earned) << "the first prize is all that was paid";
            EXPECT_TRUE(earned == 0 || earned == 1500 || earned == 3000 || earned == 3500 || earned == 6000 ||
                        earned == 10000 || earned == 15000)
                << earned;
        }
    }
    // Just after the spin the free-spin button counts down from 8 hours and cannot be pressed.
    const json counting = Load("spin-counting.json");
    const json* timeButton = Widget(counting, "spinWheelBuyButtons/1");
    ASSERT_NE(timeButton, nullptr);
    EXPECT_FALSE((*timeButton)["interactable"].get<bool>());
    const json* countdown = Widget(counting, "spinWheelTimeButtonText");
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(std::regex_match((*countdown)["text"].get<std::string>(), std::regex("07:59:[0-5]\\d")))
        << (*countdown)["text"];
    const json second = Load("spin-second-prize.json");
    EXPECT_EQ(second["prefs"]["GA_SpinWheelCounter"], 2);
    // The spin was saved at the time of the spin, a little before the dump (the same hour could
    // differ across a full hour).
    ExpectSameSecondAbout(second["prefs"]["LastTimeSpinWheel"], second["clock"], 60);
    for (const char* shot : {"spin-wheel.png", "spin-turning.png", "spin-earn.png"}) ExpectPicture(dir / shot);
}

TEST_F(RewardsScriptTest, ThreeLevelsInOneMatchShowThreeCardsAndPaySeventyCoinsALevel) {
    std::string out;
    ASSERT_EQ(Play("levelup_three_levels.txt", out), 0) << out;
    const json before = Load("levelup-before.json"), after = Load("levelup-after.json");
    EXPECT_EQ(after["prefs"]["Coin"].get<int>() - before["prefs"]["Coin"].get<int>(), 70 * (2 + 3 + 4));
    for (const char* shot : {"levelup-2.png", "levelup-4.png"}) ExpectPicture(dir / shot);
}

TEST_F(RewardsScriptTest, ALevelUpCardTakesNoPressOnItsWayInAndPlayAnswersOnceItIsClosed) {
    std::string out;
    ASSERT_EQ(Play("levelup_close_then_play.txt", out), 0) << out;
    ExpectPicture(dir / "levelup-one.png");
}
