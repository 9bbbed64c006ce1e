#include "support/ScriptRunFixture.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using json = nlohmann::json;

// The menu as a player goes through it, played by the program from the scripts under
// tests/scripts (fresh data folder each, as a fresh install).
class MenuScriptTest : public ScriptRunFixture {
protected:
    // Runs the program headless in `dir` with a script of tests/scripts; returns its exit code.
    int Play(const std::string& script, const std::string& more = "") {
        const std::string path = ScriptPath(script);
        const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed 3 --script '" +
                                path + "' " + more + " > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    static const json& LocalCell(const json& dump) {
        for (const json& c : dump["cells"])
            if (c["type"] == "Player") return c;
        static const json none;
        return none;
    }
};

TEST_F(MenuScriptTest, AFreshInstallOpensToTheMenuAndPlayStartsAMatch) {
    ASSERT_EQ(Play("menu_play.txt"), 0) << Output();
    const json match = Load("match.json");
    EXPECT_EQ(match["state"], "Game");
    EXPECT_EQ(match["mode"], "Teams");  // the mode chosen in the menu
    EXPECT_TRUE(match["local"]["alive"].get<bool>());
    EXPECT_EQ(match["prefs"]["FirstPlay"], 1);
    EXPECT_EQ(Widget(match, "PlayButton"), nullptr);  // the menu is gone
    for (const char* shot : {"menu-loading.png", "menu-light.png", "menu-connecting.png"}) ExpectPicture(dir / shot);
}

TEST_F(MenuScriptTest, SettingsTurnTheGameDarkJapaneseAndLeftHanded) {
    ASSERT_EQ(Play("menu_settings.txt"), 0) << Output();
    const json menu = Load("menu.json");
    EXPECT_EQ(menu["prefs"]["DarkMode"], 1);
    EXPECT_EQ(menu["prefs"]["Language"], "Japanese");
    EXPECT_EQ(menu["prefs"]["ButtonPositions"], -1);
    // In the match the boost button sits on the left half of the screen.
    const json match = Load("match.json");
    ASSERT_EQ(match["state"], "Game");
    const json* boost = Widget(match, "boostButton");
    ASSERT_NE(boost, nullptr);
    EXPECT_LT((*boost)["rect"]["x"].get<double>() + (*boost)["rect"]["w"].get<double>() / 2, 960.0);
}

TEST_F(MenuScriptTest, ALanguageChosenAtRunTimeReachesTheMenuTheShopAndBothMatchPanelsAtOnce) {
    ASSERT_EQ(Play("language_runtime.txt"), 0) << Output();
    // No English phrase is left on the end panel (nicknames and numbers aside).
    const json end = Load("language-end.json");
    for (const json& w : end["widgets"]) {
        if (w["path"].get<std::string>().find("playerStatisticPanel") == std::string::npos || !w["text"].is_string()) continue;
        const std::string text = w["text"].get<std::string>();
        EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }))
            << w["path"] << ": " << text;
    }
    for (const char* shot : {"language-shop.png", "language-exit.png", "language-end.png", "language-exit-english.png"})
        ExpectPicture(dir / shot);
}

TEST_F(MenuScriptTest, SettingsOpenTheMakersGamesAndTheTutorialWhichLeavesThePlayerInTheMenu) {
    ASSERT_EQ(Play("settings_links.txt"), 0) << Output();
    EXPECT_NE(Output().find("open address: https://play.google.com/store/apps/dev?id=gleamio"), std::string::npos) << Output();
    for (const char* shot : {"settings-links.png", "settings-tutorial.png"}) ExpectPicture(dir / shot);
}

TEST_F(MenuScriptTest, ATypedNicknameIsSavedAndLabelsTheLocalCell) {
    ASSERT_EQ(Play("menu_nickname.txt"), 0) << Output();
    const json match = Load("match.json");
    const std::string name = "Zo\xC3\xAB \xE6\x88\x98\xE5\xA3\xAB";
    EXPECT_EQ(match["prefs"]["PlayerNickname"], name);
    EXPECT_EQ(LocalCell(match)["name"], name);
    ExpectPicture(dir / "menu-nickname.png");
    ExpectPicture(dir / "match-nickname.png");
}

TEST_F(MenuScriptTest, WithoutANetworkPlayShowsTheNoticeAndNoMatchStarts) {
    ASSERT_EQ(Play("menu_offline.txt", "--network offline --report report.json"), 0) << Output();
    const json menu = Load("menu.json");
    EXPECT_EQ(menu["state"], "Menu");
    EXPECT_FALSE(menu["local"]["alive"].get<bool>());
    EXPECT_EQ(Load("report.json")["events"]["matches"], 0);
    ExpectPicture(dir / "menu-offline.png");
}

TEST_F(MenuScriptTest, TheMenuAndItsSettingsAreDrawnLightAndDarkInEnglishAndJapaneseAtTwoSizes) {
    // Kept for a look: <test temp dir>/menu-shots/<language>-<width>x<height>-<picture>.png.
    const fs::path keep = fs::path(::testing::TempDir()) / "menu-shots";
    fs::create_directories(keep);
    for (const char* language : {"English", "Japanese"}) {
        for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            ASSERT_EQ(Play("menu_looks.txt", std::string("--language ") + language + " --width " + std::to_string(w) +
                                                 " --height " + std::to_string(h)),
                      0)
                << Output();
            for (const char* shot : {"menu-light.png", "settings-light.png", "settings-dark.png", "menu-dark.png"}) {
                ExpectPicture(dir / shot);
                fs::copy_file(dir / shot, keep / (std::string(language) + "-" + size + "-" + shot),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
}

TEST_F(MenuScriptTest, AutoplayPlaysMatchAfterMatchThroughTheEndPanelAndTheMenu) {
    // (A seed whose local cell gets eaten now and then; on most seeds it keeps one life for the
    // whole half hour.)
    const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY +
                            "' --headless --seed 2 --autoplay --seconds 1800 --report report.json > out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Output();
    const json r = Load("report.json");
    const int deaths = static_cast<int>(r["localDeaths"].size());
    ASSERT_GE(deaths, 1) << "the local cell was never eaten";
    // After each death it left the panel for the menu and pressed Play again: one match more
    // than deaths while it is still alive at the end.
    const bool alive = r["local"]["alive"].get<bool>();
    EXPECT_EQ(r["events"]["matches"].get<int>(), deaths + (alive ? 1 : 0));
}

TEST_F(MenuScriptTest, TheEndAndPauseCardsAndTheTeamsBoardAreDrawnLightAndDarkInEnglishAndJapaneseAtTwoSizes) {
    // Kept for a look: <test temp dir>/end-shots/<language>-<width>x<height>-<picture>.png.
    const fs::path keep = fs::path(::testing::TempDir()) / "end-shots";
    fs::create_directories(keep);
    for (const char* language : {"English", "Japanese"}) {
        for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
            const std::string args = std::string("--language ") + language + " --width " + std::to_string(w) +
                                     " --height " + std::to_string(h);
            ASSERT_EQ(Play("end_panel_looks.txt", args), 0) << Output();
            ASSERT_EQ(Play("teams_scoreboard.txt", args), 0) << Output();
            for (const char* shot : {"exit-light.png", "end-light.png", "exit-dark.png", "end-dark.png", "teams-scoreboard.png"}) {
                ExpectPicture(dir / shot);
                fs::copy_file(dir / shot, keep / (std::string(language) + "-" + std::to_string(w) + "x" + std::to_string(h) +
                                                  "-" + shot),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
}
