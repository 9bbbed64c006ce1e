/*
 * Runs the game binary headless on a shop script, then judges the run by the files it leaves in
 * the test's folder. Each test calls Play first and asserts a zero status, because the JSON dumps
 * and screenshots it reads next exist only once the script has run. State is checked through the
 * dumps' preferences, widgets and cells, looks through the PNG files.
 */
#include "support/ScriptRunFixture.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using json = nlohmann::json;

// The skin and font shop as a player goes through it, played by the program from the scripts
// under tests/scripts (a fresh data folder each).
class ShopScriptTest : public ScriptRunFixture {
protected:
    // Works inside `dir`, so files the script names relatively land there. `more` goes in
    // unquoted, letting the shell split it into an option and its value. The result is the raw
    // status of std::system, so compare it only with 0.
    int Play(const std::string& script, const std::string& more = "") {
        const std::string path = ScriptPath(script);
        const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed 3 --data-dir '" +
                                (dir / "data").string() + "' --script '" + path + "' " + more + " > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    // A widget missing from the dump counts as unusable, so a false result alone doesn't prove
    // that the path exists.
    static bool Usable(const json& dump, const std::string& pathEnd) {
        const json* w = Widget(dump, pathEnd);
        return w && (*w)["interactable"].get<bool>();
    }
};

TEST_F(ShopScriptTest, ACoinSkinAndAFontBoughtInTheShopAreWornInTheNextMatch) {
    ASSERT_EQ(Play("shop_buy.txt"), 0) << Output();
    const json bought = Load("bought.json");
    const json recoloured = Load("recoloured.json");
    // The colour arrow stored another palette colour for the skin.
    ASSERT_TRUE(bought["prefs"].contains("SkinPremium1Color"));
    EXPECT_NE(bought["prefs"]["SkinPremium1Color"], recoloured["prefs"]["SkinPremium1Color"]);
    // The purchase error: buy and close buttons unusable for 1.25 seconds, then back.
    for (const char* file : {"error.json", "error-late.json"}) {
        const json d = Load(file);
        EXPECT_FALSE(Usable(d, "SkinPremium2/BuyButton")) << file;
        EXPECT_FALSE(Usable(d, "skinsPanel/ExitButton")) << file;
    }
    const json over = Load("error-over.json");
    EXPECT_TRUE(Usable(over, "SkinPremium2/BuyButton"));
    EXPECT_TRUE(Usable(over, "skinsPanel/ExitButton"));
    // The refused purchase leaves no ownership key and doesn't push the balance below 0.
    EXPECT_FALSE(over["prefs"].contains("SkinPremium2"));
    EXPECT_EQ(over["prefs"]["Coin"], 0);

    const json match = Load("match.json");
    ASSERT_EQ(match["state"], "Game");
    const json* local = nullptr;
    // Iterates by reference because `local` keeps pointing into `match` after the loop.
    for (const json& c : match["cells"])
        if (c["type"] == "Player") local = &c;
    ASSERT_NE(local, nullptr);
    EXPECT_EQ((*local)["skin"], "SkinPremium1");
    EXPECT_EQ((*local)["skinType"], "Premium");
    EXPECT_EQ((*local)["font"], "Font1");
    EXPECT_EQ(match["prefs"]["GA_SkinCounter"], 1);
    EXPECT_EQ(match["prefs"]["GA_SkinType_Premium"], 1);
    EXPECT_EQ(match["prefs"]["GA_FontCounter"], 1);
}

TEST_F(ShopScriptTest, EveryTabAndTheFontsPanelArePicturedInLightAndDarkMode) {
    ASSERT_EQ(Play("shop_looks.txt"), 0) << Output();
    for (const char* mode : {"light", "dark"})
        for (const char* panel : {"classic", "moving", "premium", "glasses", "special", "fonts"}) {
            const fs::path png = dir / ("shop-" + std::string(panel) + "-" + mode + ".png");
            std::ifstream in(png, std::ios::binary);
            // Zero-filled, so a missing file fails the comparison below. The letters PNG are bytes
            // 1 to 3 of the signature.
            char magic[8] = {};
            in.read(magic, 8);
            EXPECT_EQ(std::string(magic + 1, 3), "PNG") << png;
            // file_size throws for a missing file, hence the exists check.
            EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 20000u) << png;
        }
}

TEST_F(ShopScriptTest, APurchaseCountsTheShopsBalanceDownInEnglishAndJapaneseLightAndDark) {
    for (const char* language : {"English", "Japanese"}) {
        SCOPED_TRACE(language);
        // Both languages share `dir`; without this the Japanese run would start with the English
        // run's purchases and balance.
        std::filesystem::remove_all(dir / "data");
        ASSERT_EQ(Play("shop_purchase_feedback.txt", std::string("--language ") + language), 0) << Output();
        for (const char* shot : {"shop-counting.png", "shop-bought.png", "shop-fonts-dark.png"}) ExpectPicture(dir / shot);
    }
}
