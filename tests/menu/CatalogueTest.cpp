/*
 * Tests the rules for the skin and font catalogue, from the loader alone up to the exit code of
 * the whole program. Most tests take the shipped JSON, change one thing in a copy, and pass it to
 * CatalogueLoader::Load, which either fills the lists of a MenuUIManager or returns a problem made
 * of a place and a message. The start-up tests go through GameFixture instead, where the same
 * problem surfaces as a DataError, or as exit code 2 with the message in the output. Skin kinds
 * derived from names and the glyphs of the fonts are checked as well.
 */
#include "world/DataError.h"
#include "world/JsonReader.h"
#include "bots/NickNameList.h"
#include "menu/CatalogueLoader.h"
#include "menu/MenuUIManager.h"
#include "platform/FontCache.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "support/GameFixture.h"
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <set>
#include <sys/wait.h>

namespace {
nlohmann::json ShippedCatalogue() {
    std::ifstream in(std::string(GLEAMIO_SOURCE_DIR) + "/data/catalogue.json");
    // Exceptions stay on here, so a shipped file that does not parse ends the test at once; the
    // last argument lets the file contain comments.
    return nlohmann::json::parse(in, nullptr, true, true);
}
}

TEST(SkinKindByName, WordsAreTestedInOrderAndCaseMatters) {
    struct Case { const char* name; SkinType kind; };
    // Rank is set by the order of the tests, not by position in the name: Premium beats Special,
    // and Moving and Glasses beat the words before them in "SkinGlassesMoving" and
    // "SkinSpecialGlasses". A name with none of the words is Classic.
    const Case cases[] = {
        {"Skin0", SkinType::Classic},
        {"", SkinType::Classic},
        {"SkinMoving3", SkinType::Moving},
        {"SkinPremium2", SkinType::Premium},
        {"SkinGlasses5", SkinType::Glasses},
        {"SkinSpecial1", SkinType::Special},
        {"SkinPremiumSpecial", SkinType::Premium},   // the first word that matches wins
        {"SkinSpecialPremium", SkinType::Premium},
        {"SkinGlassesMoving", SkinType::Moving},
        {"SkinSpecialGlasses", SkinType::Glasses},
        {"Skinmoving1", SkinType::Classic},          // case-sensitive
        {"SKINSPECIAL", SkinType::Classic},
        {"MovingPremiumGlassesSpecial", SkinType::Moving},
    };
    for (const Case& c : cases) EXPECT_EQ(GameManager::GetSkinType(c.name), c.kind) << c.name;
}

class CatalogueTest : public ::testing::Test {
protected:
    Scene scene;
    MenuUIManager* menu = nullptr;
    // GoogleTest builds a new fixture for each test, so every test starts with its own scene and
    // menu, and no list carries over from another test.
    void SetUp() override {
        Log::SetQuiet(true);
        menu = scene.CreateObject("Menu")->AddComponent<MenuUIManager>();
    }
};

TEST_F(CatalogueTest, ShippedCatalogueKeepsItsRulesAndHasAFaceForEverySkin) {
    // An empty result means the catalogue was loaded, so the false case is the good one. The place
    // and message are read only when the assertion has failed.
    auto problem = CatalogueLoader::Load(ShippedCatalogue(), *menu);
    ASSERT_FALSE(problem) << problem->place << ": " << problem->problem;
    EXPECT_EQ(menu->classicSkinItemDatas.front().skinName, "Skin0");
    EXPECT_EQ(menu->fontItemDatas.front().fontName, "Font0");
    size_t skins = 0;
    std::set<PurchaseType> ways;
    for (const auto* list : {&menu->classicSkinItemDatas, &menu->movingSkinItemDatas, &menu->premiumSkinItemDatas,
                             &menu->glassesSkinItemDatas, &menu->specialSkinItemDatas}) {
        // Five lists of six would give only 30 skins, so the total of 35 below asks for more than
        // this line does.
        EXPECT_GE(list->size(), 6u);
        skins += list->size();
        for (const SkinItemData& s : *list) {
            ways.insert(s.purchaseType);
            // The sprite name doubles as the file name of the drawing, so renaming a skin in the
            // catalogue also needs its SVG renamed.
            EXPECT_TRUE(std::filesystem::exists(std::string(GLEAMIO_SOURCE_DIR) + "/assets/svg/" + s.skinSprite + ".svg"))
                << s.skinSprite;
            EXPECT_LE(s.requiredLevel, 30) << s.skinName;  // reachable in the level table
        }
    }
    EXPECT_GE(skins, 35u);
    EXPECT_EQ(ways.size(), 5u);  // coins, rewarded videos and the three social pages
    EXPECT_GE(menu->fontItemDatas.size(), 8u);
    // The free defaults cost nothing.
    EXPECT_EQ(menu->classicSkinItemDatas.front().skinPrice, 0);
    EXPECT_EQ(menu->fontItemDatas.front().fontPrice, 0);
}

TEST_F(CatalogueTest, EveryFontDrawsEveryCharacterOfTheNicknames) {
    ASSERT_FALSE(CatalogueLoader::Load(ShippedCatalogue(), *menu));
    ASSERT_FALSE(NickNameList::Load(std::string(GLEAMIO_SOURCE_DIR) + "/data/nicknames.txt"));
    std::set<char32_t> chars;
    for (const std::string& n : NickNameList::nameList()) {
        // Characters are collected as whole code points, not bytes, because the glyph check below
        // asks for one code point at a time.
        const std::u32string cps = NickNameList::DecodeUtf8(n).value();
        chars.insert(cps.begin(), cps.end());
    }
    for (char32_t c : std::u32string(U"ıİşŞğĞöÖçÇüÜäÄ")) chars.insert(c);  // what players type in Turkish
    ASSERT_EQ(TTF_Init(), 0);
    // The set folds equal paths together, so its size can match the record count only if each
    // record leads to a different file.
    std::set<std::string> files;
    for (const FontItemData& f : menu->fontItemDatas)
        files.insert(FontCache::FontFile(f.fontValue));  // "" for a family that is not installed
    EXPECT_EQ(files.size(), menu->fontItemDatas.size());  // no two records share a font
    for (const std::string& file : files) {
        // The point size does not matter for this test, since whether a face provides a character
        // does not depend on it.
        TTF_Font* font = TTF_OpenFont(file.c_str(), 24);
        ASSERT_TRUE(font) << file << " is not installed (tools/setup.sh installs it)";
        for (char32_t c : chars)
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)))
                << file << " lacks U+" << std::hex << static_cast<uint32_t>(c);
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

TEST_F(CatalogueTest, BrokenRulesNameTheRecordAndLeaveNothingLoaded) {
    using J = nlohmann::json;
    // Each case edits its own copy of the shipped catalogue. The place must match exactly, while
    // "says" only has to occur somewhere in the message.
    struct Case {
        std::function<void(J&)> change;
        std::string place;
        std::string says;
    };
    // Skin names are changed together with skinSprite, because a sprite that differs from its
    // record's name is a broken rule of its own, as the movingSkins/0 case shows. Names must be
    // unique across skins and fonts alike, hence "SkinGlasses2" among the fonts. Some places
    // depend on the shipped data: a record pushed onto specialSkins is reported at index 8 only
    // while that list holds eight records, so adding a special skin means changing that case too.
    const Case cases[] = {
        {[](J& c) { c["glassesSkins"][1]["skinName"] = "Skin2"; c["glassesSkins"][1]["skinSprite"] = "Skin2"; },
         "/glassesSkins/1/skinName", "reads as a Classic"},
        {[](J& c) { c["specialSkins"].push_back(c["classicSkins"][3]); }, "/specialSkins/8/skinName", "Classic"},
        {[](J& c) { c["movingSkins"][2]["skinName"] = "SkinPremium9"; c["movingSkins"][2]["skinSprite"] = "SkinPremium9"; },
         "/movingSkins/2/skinName", "reads as a Premium skin but sits in movingSkins"},
        {[](J& c) { c["specialSkins"][0]["skinName"] = "SkinPremiumSpecial"; c["specialSkins"][0]["skinSprite"] = "SkinPremiumSpecial"; },
         "/specialSkins/0/skinName", "Premium"},
        {[](J& c) { c["premiumSkins"][7]["skinName"] = "SkinPremium1"; c["premiumSkins"][7]["skinSprite"] = "SkinPremium1"; },
         "/premiumSkins/7/skinName", "'SkinPremium1' appears twice"},
        {[](J& c) { c["fonts"][3]["fontName"] = "SkinGlasses2"; }, "/fonts/3/fontName", "appears twice"},
        {[](J& c) { c["fonts"][5]["fontName"] = "Font1"; }, "/fonts/5/fontName", "'Font1' appears twice"},
        {[](J& c) { c["classicSkins"][0]["skinName"] = "Skin00"; c["classicSkins"][0]["skinSprite"] = "Skin00"; },
         "/classicSkins", "Skin0 is missing"},
        {[](J& c) { c["fonts"][0]["fontName"] = "FontZero"; }, "/fonts", "Font0 is missing"},
        {[](J& c) { c["glassesSkins"][4]["skinShowingIndex"] = 5; }, "/glassesSkins/4/skinShowingIndex", "record 4"},
        {[](J& c) { c["fonts"][2]["fontShowingIndex"] = 1; }, "/fonts/2/fontShowingIndex", "record 2"},
        {[](J& c) { c["premiumSkins"] = J::array(); }, "/premiumSkins", "empty"},
        {[](J& c) { c["fonts"] = J::array(); }, "/fonts", "empty"},
        {[](J& c) { c.erase("specialSkins"); }, "/specialSkins", "missing"},
        {[](J& c) { c["movingSkins"][0]["skinSprite"] = "SkinMoving2"; }, "/movingSkins/0/skinSprite", "own name"},
        {[](J& c) { c["classicSkins"][2]["purchaseType"] = "Gems"; }, "/classicSkins/2/purchaseType", "'Gems'"},
        {[](J& c) { c["classicSkins"][1]["skinPrice"] = -5; }, "/classicSkins/1/skinPrice", "from 0 to"},
        {[](J& c) { c["fonts"][1]["fontPrice"] = -1; }, "/fonts/1/fontPrice", "not -1"},
        {[](J& c) { c["fonts"][1]["requiredLevel"] = 2.5; }, "/fonts/1/requiredLevel", "whole number"},
        {[](J& c) { c["classicSkins"][1]["skinPrice"] = 3000000000LL; }, "/classicSkins/1/skinPrice", "from 0 to"},
        {[](J& c) { c["classicSkins"][3]["skinPrice"] = 0; c["classicSkins"][3]["purchaseType"] = "VideoAds"; },
         "/classicSkins/3/skinPrice", "rewarded video"},
        {[](J& c) { c["fonts"][4].erase("fontValue"); }, "/fonts/4/fontValue", "missing"},
        {[](J& c) { c["fonts"][4]["fontName"] = "Coin"; }, "/fonts/4/fontName", "saved setting"},
        {[](J& c) { c["fonts"][4]["fontName"] = "GA_Fonts"; }, "/fonts/4/fontName", "analytics"},
        {[](J& c) { c["fonts"][4]["fontName"] = "Font4Color"; }, "/fonts/4/fontName", "ends like"},
        {[](J& c) { c["fonts"][4]["fontName"] = "Font 4"; }, "/fonts/4/fontName", "letters, digits"},
        {[](J& c) { c["classicSkins"][5] = "Skin5"; }, "/classicSkins/5", "expected a record"},
        {[](J& c) { c = J::array(); }, "/", "expected an object"},
    };
    for (const Case& c : cases) {
        J doc = ShippedCatalogue();
        c.change(doc);
        auto problem = CatalogueLoader::Load(doc, *menu);
        ASSERT_TRUE(problem) << c.place << " " << c.says;
        EXPECT_EQ(problem->place, c.place) << problem->problem;
        EXPECT_NE(problem->problem.find(c.says), std::string::npos) << problem->place << ": " << problem->problem;
        // The menu was empty before the loop and no load in it succeeds, so a filled list here
        // would mean that records were stored before the whole document had been checked. A fault
        // in the fonts, for example, must not leave the skins behind.
        EXPECT_TRUE(menu->classicSkinItemDatas.empty() && menu->specialSkinItemDatas.empty() &&
                    menu->fontItemDatas.empty())
            << c.place;
    }
    // A Premium-and-Special name is fine where its first word puts it.
    J doc = ShippedCatalogue();
    // The same name is refused in specialSkins in the table above, because "Premium" decides its
    // kind.
    doc["premiumSkins"][0]["skinName"] = "SkinPremiumSpecial";
    doc["premiumSkins"][0]["skinSprite"] = "SkinPremiumSpecial";
    EXPECT_FALSE(CatalogueLoader::Load(doc, *menu));
    // A font file that is not there is no reason to stop: it falls back when drawn.
    doc["fonts"][2]["fontValue"] = "/no/such/font.ttf";
    EXPECT_FALSE(CatalogueLoader::Load(doc, *menu));
}

class CatalogueStartUpTest : public GameFixture {};

TEST_F(CatalogueStartUpTest, ABrokenCatalogueStopsStartUpNamingFileAndRecord) {
    // The fixture's catalogue has to be changed before Build, which is the call that starts the
    // game on it.
    catalogue["movingSkins"][2]["skinName"] = "SkinPremium9";
    catalogue["movingSkins"][2]["skinSprite"] = "SkinPremium9";
    try {
        Build();
        // FAIL() records the failure and leaves the test body, so reaching it cannot be mistaken
        // for the DataError expected below.
        FAIL() << "start-up went on with a broken catalogue";
    } catch (const DataError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("catalogue.json: /movingSkins/2/skinName: 'SkinPremium9'"), std::string::npos) << what;
    }
}

TEST_F(CatalogueStartUpTest, TheGameExitsWithCodeTwoOnBrokenDataFiles) {
    struct Case { std::string file; std::string says; };
    const Case cases[] = {{"catalogue.json", "catalogue.json: /fonts: the free default font Font0 is missing"},
                          {"nicknames.txt", "nicknames.txt: line 3: is empty"}};
    Build(1, false);  // lays out sound data files
    // The game built in this process is dropped here; from now on only the files under tmp matter,
    // and the binary reads them in a process of its own.
    world.reset();
    const nlohmann::json sound = catalogue;
    // The order of the cases matters. The catalogue is written anew on each pass, sound or broken,
    // but nicknames.txt is not restored once it has been overwritten, so its case has to come
    // last.
    for (const Case& c : cases) {
        nlohmann::json broken = sound;
        if (c.file == "catalogue.json") broken["fonts"][0]["fontName"] = "FontZero";
        else std::ofstream(tmp / "data/nicknames.txt") << "Aria\nBren\n\nCato\n";
        std::ofstream(tmp / "data/catalogue.json") << broken.dump(2);
        std::string cmd = std::string(GLEAMIO_BINARY) + " --headless --frames 1 --game-data '" + (tmp / "data").string() +
                          "' --data-dir '" + (tmp / "prefs-run").string() + "' 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::string out;
        char buf[512];
        while (fgets(buf, sizeof buf, pipe)) out += buf;
        // pclose returns a wait status and not the exit code, so a normal exit is checked first
        // and the code is then taken out with WEXITSTATUS. The output is read to its end before
        // this, so the program cannot block on a full pipe.
        int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 2) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

// A value of the wrong kind, or a whole number out of range (however large: past 32 bits, past
// 64 bits), in any field of any record is that field's broken rule, never a wrapped number or
// an exception out of the loader.
TEST_F(CatalogueTest, AWrongValueInAnyFieldNamesThatField) {
    using J = nlohmann::json;
    // The lowest 64-bit number is written as a subtraction because 9223372036854775808, which the
    // compiler reads before applying the minus sign, does not fit a long long.
    const J wrong[] = {J("7"), J(2.5), J(true), J(nullptr), J::array(), J::object(), J(18446744073709551615ull),
                       J(920599396566LL), J(-9223372036854775807LL - 1), J(1e300)};
    const J shipped = ShippedCatalogue();
    int cases = 0;
    for (const char* list : {"classicSkins", "movingSkins", "premiumSkins", "glassesSkins", "specialSkins", "fonts"}) {
        const bool font = std::string(list) == "fonts";
        const std::vector<std::string> texts = font ? std::vector<std::string>{"fontName", "fontValue"}
                                                    : std::vector<std::string>{"skinName", "skinSprite", "purchaseType"};
        // The second record of each list is edited, which leaves the required Skin0 and Font0 in
        // the first records untouched.
        for (const auto& [field, value] : shipped[list][1].items()) {
            const bool text = std::find(texts.begin(), texts.end(), field) != texts.end();
            for (const J& w : wrong) {
                if (text == w.is_string()) continue;  // of the field's own kind
                // Starting from the shipped document each time keeps one changed value from hiding
                // behind the error of an earlier one.
                J doc = shipped;
                doc[list][1][field] = w;
                auto problem = CatalogueLoader::Load(doc, *menu);
                ++cases;
                // A place is the path from the top of the document, with list indexes counted from
                // 0, such as "/fonts/1/fontPrice".
                const std::string place = std::string("/") + list + "/1/" + field;
                ASSERT_TRUE(problem) << place << " = " << w.dump();
                EXPECT_EQ(problem->place, place) << w.dump() << ": " << problem->problem;
                const std::string says = text                  ? "expected a text"
                                         : w.is_number_integer() ? "must be a whole number from 0 to 2147483647, not " + w.dump()
                                                                 : "expected a whole number from 0 to 2147483647";
                EXPECT_EQ(problem->problem, says) << place << " = " << w.dump();
                EXPECT_TRUE(menu->classicSkinItemDatas.empty() && menu->fontItemDatas.empty()) << place;
            }
        }
    }
    EXPECT_GT(cases, 150);
}

// Whole documents of the wrong shape, and the numbers the JSON library itself refuses, stop the
// load as a data error that names the file and the place: small files under tests/fixtures.
TEST_F(CatalogueTest, BrokenCatalogueFilesAreDataErrorsNamingThePlace) {
    struct Case { const char* file; const char* says; };  // says "" = loads
    // The price 920599396566 shows why the range has to be checked before the value is narrowed:
    // its low 32 bits are 1476395222, which would pass as a valid price. 1e400 does not even fit a
    // double, so the parser refuses it and the message gives a line and column instead of a
    // record.
    const Case cases[] = {
        {"valid-smallest.json", ""},
        {"price-too-large-for-a-double.json", ": line 6, column 22: number overflow parsing '1e400'"},
        {"price-beyond-64-bits.json", ": /classicSkins/0/skinPrice: must be a whole number from 0 to 2147483647, not 18446744073709551615"},
        {"price-wraps-32-bits.json", ": /classicSkins/0/skinPrice: must be a whole number from 0 to 2147483647, not 920599396566"},
        {"level-as-text.json", ": /classicSkins/0/requiredLevel: expected a whole number"},
        {"name-as-list.json", ": /classicSkins/0/skinName: expected a text"},
        {"record-as-number.json", ": /movingSkins/0: expected a record"},
        {"list-as-object.json", ": /fonts: expected a list of records"},
        {"top-level-list.json", ": /: expected an object"},
        {"top-level-text.json", ": /: expected an object"},
        {"not-json.json", ": line 2, column 1: syntax error"},
    };
    for (const Case& c : cases) {
        const std::string path = std::string(GLEAMIO_SOURCE_DIR) + "/tests/fixtures/catalogue/" + c.file;
        std::string error;
        try {
            nlohmann::json doc = JsonReader::Load(path);
            // Parse errors already arrive as DataError from JsonReader, while the loader returns
            // its problem. Throwing that problem in the same form lets one comparison serve both
            // stages.
            if (auto p = CatalogueLoader::Load(doc, *menu)) throw DataError(path, p->place, p->problem);
        } catch (const DataError& e) {
            error = e.what();
        }
        if (*c.says == '\0') {
            EXPECT_EQ(error, "") << c.file;
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the path and the expected text, and may go on after them.
        EXPECT_EQ(error.rfind(path + c.says, 0), 0u) << c.file << ": " << error;
    }
}
