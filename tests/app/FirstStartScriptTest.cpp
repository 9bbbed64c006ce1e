#include "support/LoopbackHttpsServer.h"
#include "support/ScriptRunFixture.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using json = nlohmann::json;

// A first start as a new player meets it, played by the program from tests/scripts, with the
// consent check answered by a local HTTPS server the program is told to trust.
class FirstStartScriptTest : public ScriptRunFixture {
protected:
    LoopbackHttpsServer server;
    void SetUp() override {
        ScriptRunFixture::SetUp();
        fs::create_directories(dir / "game");
        server.Route("/getconfig/pubvendors", {200, R"({"is_request_in_eea_or_unknown":true})"});
        const std::string data = std::string(GLEAMIO_SOURCE_DIR) + "/data/";
        json scene = json::parse(std::ifstream(data + "scene.json"), nullptr, true, true);
        scene["services"]["consentHost"] = server.BaseUrl();
        std::ofstream(dir / "game" / "scene.json") << scene.dump(2);
        for (const char* f : {"catalogue.json", "nicknames.txt"}) fs::copy_file(data + f, dir / "game" / f);
    }
    // Runs a script (of tests/scripts, or a path) in `dir` on the data folder `data`.
    int Play(const std::string& script, const std::string& more = "--seed 3") {
        const std::string path = script.find('/') == std::string::npos ? ScriptPath(script) : script;
        const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY +
                                "' --headless --network online --game-data game --data-dir data --ca-file '" +
                                server.CaFile() + "' " + more + " --script '" + path + "' > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    // The mean brightness (0 to 255) of the picture's middle.
    static double Brightness(const fs::path& png) {
        const auto px = Middle(png);
        double sum = 0;
        for (uint32_t p : px) {
            const auto* c = reinterpret_cast<const uint8_t*>(&p);
            sum += (c[0] + c[1] + c[2]) / 3.0;
        }
        return px.empty() ? -1 : sum / static_cast<double>(px.size());
    }
    // The pixels of the picture's middle (where the tutorial's clip is), as RGBA.
    static std::vector<uint32_t> Middle(const fs::path& png) {
        std::vector<uint32_t> px;
        SDL_Surface* raw = IMG_Load(png.string().c_str());
        if (!raw) return px;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s) return px;
        for (int y = s->h * 3 / 10; y < s->h * 6 / 10; ++y)
            for (int x = s->w * 3 / 10; x < s->w * 7 / 10; ++x)
                px.push_back(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
        SDL_FreeSurface(s);
        return px;
    }
};

TEST_F(FirstStartScriptTest, ConsentThenTheTutorialsClipsThenTheMatch) {
    ASSERT_EQ(Play("first_start.txt"), 0) << Output();
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/getconfig/pubvendors"}));
    // The terms are the page shipped with the game, opened from where the game keeps its assets.
    const std::string out = Output(), opened = "open address: file://";
    const size_t at = out.find(opened);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string address = out.substr(at + opened.size() - 7, out.find('\n', at) - at - opened.size() + 7);
    EXPECT_EQ(address, "file://" + (fs::path(GLEAMIO_SOURCE_DIR) / "assets/legal/terms.html").lexically_normal().string());
    const json match = json::parse(std::ifstream(dir / "first-start-match.json"));
    EXPECT_EQ(match["state"], "Game");
    EXPECT_EQ(match["prefs"]["GDPR"], 1);
    EXPECT_EQ(match["prefs"]["FirstPlay"], 1);
    // Half a second apart, the tutorial's page shows another picture of its clip.
    const auto a = Middle(dir / "first-start-tutorial-0a.png"), b = Middle(dir / "first-start-tutorial-0b.png");
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
    EXPECT_GT(changed, a.size() / 50) << "the clip did not move";
    for (const char* shot : {"first-start-consent.png", "first-start-tutorial-2.png"}) EXPECT_TRUE(fs::is_regular_file(dir / shot)) << shot;
}

TEST_F(FirstStartScriptTest, InDarkModeAndJapaneseTheCardsAreDark) {
    ASSERT_EQ(Play("first_start.txt"), 0) << Output();
    const double light = Brightness(dir / "first-start-consent.png");
    // A player who chose dark mode before ever getting past the first start.
    fs::remove_all(dir / "data");
    std::ofstream(dir / "dark.txt") << "pref DarkMode 1\n";
    ASSERT_EQ(Play((dir / "dark.txt").string()), 0) << Output();
    ASSERT_EQ(Play("first_start.txt", "--seed 3 --language Japanese"), 0) << Output();
    const double dark = Brightness(dir / "first-start-consent.png");
    EXPECT_GT(light, 150.0);
    EXPECT_LT(dark, light - 60.0);
}

// A script that asks for dark mode first sees that run's own screens dark, as the settings'
// switch would make them: the first start's consent card and the menu after it.
TEST_F(FirstStartScriptTest, DarkModeAskedByTheScriptsFirstLineDarkensThatRun) {
    ASSERT_EQ(Play("first_start.txt"), 0) << Output();
    const double light = Brightness(dir / "first-start-consent.png");
    fs::remove_all(dir / "data");
    std::ifstream in(ScriptPath("first_start.txt"));
    std::ofstream(dir / "dark_first_start.txt") << "pref DarkMode 1\n" << in.rdbuf();
    ASSERT_EQ(Play((dir / "dark_first_start.txt").string()), 0) << Output();
    const double dark = Brightness(dir / "first-start-consent.png");
    EXPECT_LT(dark, light - 60.0);
}

TEST_F(FirstStartScriptTest, AFailedStoreReviewAfterAGoodMatchOpensTheGamesOwnRatingPanel) {
    server.Route("/getconfig/pubvendors", {200, R"({"is_request_in_eea_or_unknown":false})"});
    ASSERT_EQ(Play("rate_custom_panel.txt", "--seed 4"), 0) << Output();
    EXPECT_TRUE(fs::is_regular_file(dir / "rate-panel.png"));
    // The top star opened the store page; the panel was not closed for good.
    EXPECT_NE(Output().find("open address: https://play.google.com/store/apps/details?id=io.gleam.game"), std::string::npos);
    const json after = json::parse(std::ifstream(dir / "rate-after.json"));
    EXPECT_NE(after["prefs"].value("PopupRated", 0), 1);
    std::ifstream events(dir / "data" / "analytics.jsonl");
    int rateUs = 0;
    for (std::string line; std::getline(events, line);) rateUs += line.find("\"RateUs\"") != std::string::npos;
    EXPECT_EQ(rateUs, 1);
}
