#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

// The program run by script with the ad network's outcomes set from the script, as the outside
// world would give them.
class AdsScriptTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gleamio-ads-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static nlohmann::json ShippedScene() {
        std::ifstream in(std::string(GLEAMIO_SOURCE_DIR) + "/data/scene.json");
        return nlohmann::json::parse(in, nullptr, true, true);
    }
    // Game data beside the shipped files, with a changed scene.
    std::string GameData(const nlohmann::json& scene) {
        const fs::path data = dir / "data";
        fs::create_directories(data);
        for (const auto& e : fs::directory_iterator(std::string(GLEAMIO_SOURCE_DIR) + "/data"))
            if (e.is_regular_file()) fs::copy_file(e.path(), data / e.path().filename(), fs::copy_options::overwrite_existing);
        std::ofstream(data / "scene.json") << scene.dump(2);
        return data.string();
    }
    // Runs the program headless with a script; returns its report.
    nlohmann::json Run(const std::string& name, const std::string& script, const std::string& args) {
        std::ofstream(dir / (name + ".txt")) << script;
        const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless " + args +
                                " --script " + name + ".txt --report " + name + ".json > " + name + ".out 2>&1";
        const int code = std::system(cmd.c_str());
        EXPECT_EQ(code, 0) << std::ifstream(dir / (name + ".out")).rdbuf();
        std::ifstream report(dir / (name + ".json"));
        if (!report) return nlohmann::json::object();
        return nlohmann::json::parse(report);
    }
};

// Matches played through with nothing filling and with everything filling, in a small crowded
// arena where lives are short. With nothing, no ad is ever shown, every due interstitial asks
// again (so once one is due, every later match asks), and the rewarded readiness asks once per
// hold-off; with everything, the due ones show, each close asks for the next, and the one
// rewarded ad stays loaded.
TEST_F(AdsScriptTest, ReportsOfANetworkThatNeverFillsAndOneThatAlwaysFills) {
    nlohmann::json scene = ShippedScene();
    scene["match"]["maxBreakTime"] = 0;
    scene["arena"]["areaRangeX"] = {-90, 90};
    scene["arena"]["areaRangeY"] = {-90, 90};
    scene["farm"]["foodCount"] = 300;
    const std::string args = "--seed 5 --mode FFA --autoplay --game-data '" + GameData(scene) + "'";
    const nlohmann::json none = Run("fill0", "ads fill 0\nwait 300\n", args);
    const nlohmann::json all = Run("fill1", "ads fill 1\nwait 300\n", args);
    ASSERT_TRUE(none.contains("ads") && all.contains("ads"));
    const auto& n = none["ads"];
    const auto& a = all["ads"];
    for (const char* kind : {"interstitial", "rewarded"}) {
        EXPECT_EQ(n["fills"][kind], 0) << kind;
        EXPECT_EQ(n["shows"][kind], 0) << kind;
        EXPECT_EQ(n["closes"][kind], 0) << kind;
    }
    for (const char* feature : {"Life", "SpinWheel", "Skin", "StartBigger"}) EXPECT_EQ(n["rewards"][feature], 0) << feature;
    // Deaths after the first due one all ask again: at most the first two short ones and the
    // last (whose sequence may not have reached its ad when the run ends) do not.
    const int deaths = static_cast<int>(none["localDeaths"].size());
    ASSERT_GE(deaths, 6) << "the run needs a few matches";
    EXPECT_GE(n["requests"]["interstitial"].get<int>() - 1, deaths - 3);
    const int holdOffs = static_cast<int>(none["simulatedSeconds"].get<double>() / 15.0);
    EXPECT_GE(n["requests"]["rewarded"].get<int>(), 2);
    EXPECT_LE(n["requests"]["rewarded"].get<int>(), 1 + holdOffs);

    const int shows = a["shows"]["interstitial"], closes = a["closes"]["interstitial"];
    EXPECT_GE(shows, 1);
    EXPECT_TRUE(closes == shows || closes == shows - 1) << shows << " shown, " << closes << " closed";
    EXPECT_LT(shows, static_cast<int>(all["localDeaths"].size())) << "short matches show one every third time";
    EXPECT_EQ(a["requests"]["interstitial"].get<int>(), 1 + closes);
    EXPECT_GE(a["fills"]["interstitial"].get<int>(), a["requests"]["interstitial"].get<int>() - 1);
    EXPECT_EQ(a["requests"]["rewarded"], 1);
    EXPECT_EQ(a["fills"]["rewarded"], 1);
}

// The break's interstitial as a player meets it: the close button comes after its delay and
// ends the break; the next one, closed as early as allowed, ends by itself.
TEST_F(AdsScriptTest, TheBreakInterstitialClosesByItsButtonOrAsEarlyAsAllowed) {
    nlohmann::json scene = ShippedScene();
    scene["match"]["maxBreakTime"] = 6;
    scene["adNetwork"]["interstitialCloseAfter"] = 5;
    scene["adNetwork"]["interstitialLength"] = 8;
    const std::string script = R"(ads fill 1
ads load 0.5
wait 6.5
expect breakTimePanel visible
click BreakTimeContinueButton
expect AdOverlay visible
expect AdOverlay/CloseButton hidden
expect AdOverlay/countdownText text "You can close this ad in 5"
click boostButton
)";
    // A click on the game behind the ad is refused: it is covered.
    std::ofstream(dir / "covered.txt") << script;
    const std::string data = GameData(scene);
    const std::string base = "--seed 3 --mode FFA --game-data '" + data + "'";
    const std::string covered = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless " + base +
                                " --script covered.txt > covered.out 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(covered.c_str())), 1);
    std::ifstream out(dir / "covered.out");
    const std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("boostButton"), std::string::npos) << text;

    const nlohmann::json r = Run("break", R"(ads fill 1
ads load 0.5
wait 6.5
expect breakTimePanel visible
click BreakTimeContinueButton
expect AdOverlay visible
expect AdOverlay/CloseButton hidden
wait 5.1
expect AdOverlay/CloseButton visible
click AdOverlay/CloseButton
expect AdOverlay hidden
wait 1
expect breakTimePanel hidden
ads watch close
wait 6
expect breakTimePanel visible
click BreakTimeContinueButton
expect AdOverlay visible
wait 5.2
expect AdOverlay hidden
wait 1
)", base);
    ASSERT_TRUE(r.contains("ads"));
    EXPECT_EQ(r["ads"]["shows"]["interstitial"], 2);
    EXPECT_EQ(r["ads"]["fills"]["interstitial"], 3) << "each close asked for the next, which came";
    EXPECT_EQ(r["ads"]["closes"]["interstitial"], 2);
    EXPECT_EQ(r["ads"]["requests"]["interstitial"], 3);

    // Loads slower than the break: the continue finds no ad and the break ends at once.
    const nlohmann::json slow = Run("slow", R"(ads fill 1
ads load 30
wait 6.5
expect breakTimePanel visible
click BreakTimeContinueButton
expect AdOverlay hidden
wait 1
expect breakTimePanel hidden
)", base);
    ASSERT_TRUE(slow.contains("ads"));
    EXPECT_EQ(slow["ads"]["shows"]["interstitial"], 0);
    EXPECT_EQ(slow["ads"]["fills"]["interstitial"], 0);
    EXPECT_EQ(slow["ads"]["requests"]["interstitial"], 2) << "the first, and the one asked for when none was loaded";
}

// Three short lives as a player leaves them, from tests/scripts: the third ends with the house ad
// whose turn it is, in the player's language and light or dark look; the next start goes on with
// the next creative.
TEST_F(AdsScriptTest, TheThirdShortLifeEndsWithAHouseAdInTheChosenLook) {
    const std::string script = std::string(GLEAMIO_SOURCE_DIR) + "/tests/scripts/interstitial_third_match.txt";
    auto play = [&](const std::string& sub, const std::string& args, const std::string& file) {
        fs::create_directories(dir / sub);
        const std::string cmd = "cd '" + (dir / sub).string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed 3 " + args +
                                " --script '" + file + "' --report report.json > out.txt 2>&1";
        const int code = std::system(cmd.c_str());
        EXPECT_EQ(code, 0) << std::ifstream(dir / sub / "out.txt").rdbuf();
    };
    std::ofstream(dir / "dark.txt") << "pref DarkMode 1\n";
    play("light", "--data-dir prefs", script);
    play("dark", "--data-dir prefs", (dir / "dark.txt").string());
    play("dark", "--data-dir prefs --language Japanese", script);
    double brightness[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const fs::path run = dir / (i ? "dark" : "light");
        const nlohmann::json r = nlohmann::json::parse(std::ifstream(run / "report.json"));
        EXPECT_EQ(r["ads"]["shows"]["interstitial"], 1);
        EXPECT_EQ(r["ads"]["lastCreative"], "ffaTrailer");
        EXPECT_EQ(r["ads"]["creatives"]["ffaTrailer"], 1);
        SDL_Surface* raw = IMG_Load((run / "interstitial-third-match.png").string().c_str());
        ASSERT_NE(raw, nullptr) << run;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        double sum = 0;
        // The arena of the trailer, in the middle of the picture.
        for (int y = s->h * 4 / 10; y < s->h * 6 / 10; ++y)
            for (int x = s->w * 2 / 10; x < s->w * 8 / 10; ++x) {
                const auto* c = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                sum += (c[0] + c[1] + c[2]) / 3.0;
            }
        brightness[i] = sum / ((s->h / 5) * (s->w * 6 / 10));
        SDL_FreeSurface(s);
    }
    EXPECT_LT(brightness[1], brightness[0] - 40.0) << "the dark look's floor is dark";
    std::ifstream turn(dir / "light/prefs/houseads.txt");
    std::string next;
    std::getline(turn, next);
    EXPECT_EQ(next, "teamsTrailer");
}
