/*
 * Checks the localization tables from loading to drawing: fallback, broken files, language choice,
 * saved preference, placeholder filling and the glyphs on screen. Tests of bad input write small
 * tables into a temporary folder, while the others load the tables in the source tree.
 * Localization, preferences and the log are static state shared by the tests, so the fixture
 * resets them around each one. Many checks read the captured log, which is why it is cleared just
 * before the step whose messages matter.
 */
#include <gtest/gtest.h>
#include "platform/FontCache.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A multiset ignores order but keeps repeats. A translation may therefore turn "{0} - {1}" into
// "{1} - {0}", but it may not drop a placeholder or use one twice.
std::multiset<std::string> Placeholders(const std::string& s) {
    static const std::regex re("\\{[0-9]+\\}");
    std::multiset<std::string> r;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) r.insert(it->str());
    return r;
}

// The path starts at the source folder given by the build, so the tests find the tables from
// whatever working directory they run in.
const std::string kShipped = std::string(GLEAMIO_SOURCE_DIR) + "/assets/i18n";

// Each test gets its own folder for tables and preferences, and a fresh localization state.
class LocalizationTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep parallel runs out of each other's folders.
        // Process ids get reused, so leftovers of an earlier run are removed before the folders
        // are made.
        dir = fs::temp_directory_path() / ("gleamio-i18n-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "i18n");
        fs::create_directories(dir / "prefs");
        Log::SetQuiet(true);
        Log::Clear();
        Localization::Reset();
    }
    void TearDown() override {
        // The store's file lies inside the folder, so it is closed before the folder goes. The
        // error code overload keeps a failed removal from throwing out of the teardown.
        PlayerPrefs::Close();
        Localization::Reset();
        Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Table(const std::string& language, const std::string& content) {
        // The stream is a temporary that closes at the end of this statement, so the content is in
        // the file before a Load reads it. Binary mode keeps the deliberately broken bytes as they
        // are.
        std::ofstream(dir / "i18n" / (language + ".json"), std::ios::binary | std::ios::trunc) << content;
    }
    std::string I18n() const { return (dir / "i18n").string(); }
};

}  // namespace

TEST_F(LocalizationTest, MissingPhrasesFallBackToEnglishThenToTheirNameAndAreLoggedOnce) {
    Table("English", R"({"Alive Players : {0}": "Alive Players : {0}", "BLUE": "BLUE", "RED": "RED"})");
    Table("Japanese", R"({"BLUE": "青チーム", /* comments are allowed */ "RED": 7})");
    ASSERT_TRUE(Localization::Load(I18n()));
    // Tables that are missing for the other nine languages are logged, not fatal.
    EXPECT_NE(Log::Captured().find("German table"), std::string::npos) << Log::Captured();
    // This message comes from the number 7 given for RED in the Japanese table. The bad entry is
    // skipped, and BLUE beside it still works.
    EXPECT_NE(Log::Captured().find("entries are not texts"), std::string::npos) << Log::Captured();
    ASSERT_TRUE(Localization::SetLanguage("Japanese"));
    // Messages from loading are dropped here, so the counts below see lookups alone.
    Log::Clear();

    struct Case { const char* language; const char* phrase; const char* shown; };
    const Case cases[] = {
        {"Japanese", "BLUE", "青チーム"},
        {"Japanese", "Alive Players : {0}", "Alive Players : {0}"},  // missing in Japanese: English
        {"Japanese", "RED", "RED"},                                  // not a text in Japanese: English
        {"Japanese", "GREEN", "GREEN"},                              // missing everywhere: its name
        {"English", "BLUE", "BLUE"},
        {"English", "GREEN", "GREEN"},
        {"German", "BLUE", "BLUE"},  // a language without a table shows English
    };
    // Each round switches languages and comes back, so a record of reported phrases that was lost
    // on a switch would show up as repeated lines in the log.
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            ASSERT_TRUE(Localization::SetLanguage(c.language));
            EXPECT_EQ(Localization::Get(c.phrase), c.shown) << c.language << " " << c.phrase;
        }
    const std::string& log = Log::Captured();
    EXPECT_EQ(Count(log, "'Alive Players : {0}' has no Japanese text"), 1u) << log;
    EXPECT_EQ(Count(log, "'GREEN' has no Japanese text; showing its name"), 1u) << log;
    EXPECT_EQ(Count(log, "'GREEN' has no English text"), 1u) << log;
    EXPECT_EQ(Count(log, "'BLUE' has no German text"), 1u) << log;
    EXPECT_EQ(Count(log, "'BLUE' has no Japanese"), 0u) << log;
    // The five are Alive Players, RED and GREEN in Japanese, GREEN in English and BLUE in German.
    // The total also catches a message that the checks above don't name.
    EXPECT_EQ(Count(log, "has no"), 5u) << log;
}

TEST_F(LocalizationTest, BrokenTablesCountAsEmptyAndOnlyAnUnusableEnglishFailsTheLoad) {
    Table("English", R"({"BLUE": "BLUE"})");
    Table("German", R"({"BLUE": "BLAU", )");          // cut short
    Table("French", "[\"BLEU\"]");                    // not an object
    Table("Korean", std::string("{\"BLUE\": \"\xFF\xFE\"}"));  // not UTF-8
    // The filler alone is as long as the limit, so the 12 characters of JSON around it push the
    // file over. The JSON itself is well formed, which leaves size as the reason for refusal.
    Table("Spanish", "{\"BLUE\": \"" + std::string(Localization::kMaxTableBytes, 'A') + "\"}");
    fs::create_directories(dir / "i18n" / "Italian.json");   // a folder, not a file
    // Reading this device never reaches an end, so a loader that opened it and read on would hang
    // or run out of memory instead of failing a check.
    fs::create_symlink("/dev/zero", dir / "i18n" / "Turkish.json");  // a device, not a regular file
    ASSERT_TRUE(Localization::Load(I18n()));
    // This is a copy, because the lookups in the loop can add to the log while it is being
    // searched.
    const std::string log = Log::Captured();
    for (const char* language : {"German", "French", "Korean", "Spanish", "Italian", "Turkish"}) {
        EXPECT_NE(log.find(std::string(language) + " table"), std::string::npos) << language << "\n" << log;
        ASSERT_TRUE(Localization::SetLanguage(language));
        EXPECT_EQ(Localization::Get("BLUE"), "BLUE") << language;
    }

    struct Case { const char* english; bool ok; };
    // A null entry stands for no file at all. An empty object is valid JSON but still fails the
    // load, since English is the last table to fall back to.
    const Case english[] = {{nullptr, false}, {"{}", false}, {"{\"BLUE\": ", false}, {"\"BLUE\"", false},
                            {R"({"BLUE": "BLUE"})", true}};
    for (const Case& c : english) {
        // The file from the previous round must go first, or the null case would load that one.
        fs::remove(dir / "i18n" / "English.json");
        if (c.english) Table("English", c.english);
        Log::Clear();
        EXPECT_EQ(Localization::Load(I18n()), c.ok) << (c.english ? c.english : "missing");
        // The phrase and its English text are the same word, so this holds after a failed load too
        // and shows that lookups keep working then.
        EXPECT_EQ(Localization::Get("BLUE"), "BLUE");
        if (!c.ok) {
            EXPECT_NE(Log::Captured().find("English table"), std::string::npos) << Log::Captured();
        }
    }
}

TEST_F(LocalizationTest, UnknownLanguagesAreRefusedAndChangesCountInTheRevision) {
    ASSERT_TRUE(Localization::Load(kShipped));
    // Taken after the load and compared only by difference, so it doesn't matter what the counter
    // starts at.
    const uint32_t start = Localization::Revision();
    // Names must match exactly: a lower-case initial or a trailing space is enough for a refusal.
    // The last one would lead out of the table folder if it were joined into a path.
    for (const char* name : {"Klingon", "", "english", "Max", "Japanese ", "../English"}) {
        Log::Clear();
        EXPECT_FALSE(Localization::SetLanguage(name)) << name;
        EXPECT_EQ(Localization::CurrentLanguage(), "English");
        EXPECT_NE(Log::Captured().find("unknown language"), std::string::npos) << name;
    }
    EXPECT_EQ(Localization::Revision(), start);
    EXPECT_TRUE(Localization::SetLanguage("Korean"));
    EXPECT_EQ(Localization::Revision(), start + 1);
    EXPECT_TRUE(Localization::SetLanguage("Korean"));  // no change: nothing to draw again
    EXPECT_EQ(Localization::Revision(), start + 1);
    EXPECT_TRUE(Localization::SetLanguage("English"));
    // Returning to the first language counts as another change. The revision never goes back to
    // the starting value, so a text drawn in Korean can tell that it is out of date.
    EXPECT_EQ(Localization::Revision(), start + 2);
    EXPECT_EQ(Localization::Languages().size(), 11u);
    EXPECT_EQ(Localization::Languages().front(), "English");
    EXPECT_EQ(Localization::Languages()[7], "Japanese");  // the menu's list indexes flags by position
}

TEST_F(LocalizationTest, TheChosenLanguageIsSavedAndComesBackAfterARestart) {
    const std::string prefs = (dir / "prefs").string();
    // The store has to be open before Load, because that is where the saved language is picked up.
    ASSERT_TRUE(PlayerPrefs::Open(prefs));
    ASSERT_TRUE(Localization::Load(kShipped));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");  // nothing saved yet
    // Starting in the default language writes nothing; a key appears once a language has been set.
    EXPECT_FALSE(PlayerPrefs::HasKey(Localization::kPrefKey));
    ASSERT_TRUE(Localization::SetLanguage("Turkish"));
    EXPECT_FALSE(Localization::SetLanguage("Martian"));
    // The refused name in between must not overwrite the saved choice.
    EXPECT_EQ(PlayerPrefs::GetString(Localization::kPrefKey), "Turkish");

    // A new run: the store is opened again from its file, the tables read again.
    PlayerPrefs::Close();
    // Reset forgets the language held in memory, so the Turkish found below can only have come
    // from the file.
    Localization::Reset();
    ASSERT_TRUE(PlayerPrefs::Open(prefs));
    ASSERT_TRUE(Localization::Load(kShipped));
    EXPECT_EQ(Localization::CurrentLanguage(), "Turkish");
    EXPECT_EQ(Localization::Get("BLUE"), "MAVİ");

    // A saved name that is no language (an edited or older file) starts in English.
    PlayerPrefs::SetString(Localization::kPrefKey, "Klingon");
    Log::Clear();
    // Turkish is still the current language here, so this load must actively go back to English
    // rather than leave things as they were.
    ASSERT_TRUE(Localization::Load(kShipped));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_NE(Log::Captured().find("Klingon"), std::string::npos);
    // Without a store the choice holds for the run only.
    PlayerPrefs::Close();
    EXPECT_TRUE(Localization::SetLanguage("German"));
    EXPECT_EQ(Localization::Get("RED"), "ROT");
}

TEST_F(LocalizationTest, FormatFillsNumberedPlaceholders) {
    struct Case { const char* format; std::vector<std::string> args; const char* out; };
    const Case cases[] = {
        {"Killed : {0}", {"Bob"}, "Killed : Bob"},
        {"{0} - {1} Player", {"RED", "7"}, "RED - 7 Player"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{0} - {1} Player", {"RED"}, "RED - {1} Player"},  // no argument: the placeholder stays
        {"Safe Area shrinks in : {0}", {""}, "Safe Area shrinks in : "},
        {"{0}", {}, "{0}"},
        {"{ {} {x} {-1} {0 } {0", {"A"}, "{ {} {x} {-1} {0 } {0"},  // braces that are no placeholder
        {"{0}", {"{1}"}, "{1}"},                                    // arguments are not formatted again
        {"{10}", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}, "k"},
        {"{99999999999999999999}", {"a"}, "{99999999999999999999}"},
        {"{00}", {"z"}, "z"},
        {"生存者：{0}", {"12"}, "生存者：12"},
    };
    for (const Case& c : cases) {
        std::string out;
        // The argument list is written in braces, so its length is fixed when compiling and each
        // count needs its own call. A case must have 0, 1, 2 or exactly 11 arguments, because the
        // last branch reads indexes 0 to 10.
        switch (c.args.size()) {
            case 0: out = Localization::Format(c.format, {}); break;
            case 1: out = Localization::Format(c.format, {c.args[0]}); break;
            case 2: out = Localization::Format(c.format, {c.args[0], c.args[1]}); break;
            default:
                out = Localization::Format(c.format, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                                                      c.args[6], c.args[7], c.args[8], c.args[9], c.args[10]});
        }
        EXPECT_EQ(out, c.out) << c.format;
    }
}

TEST_F(LocalizationTest, EveryShippedTableTranslatesEveryEnglishPhraseWithItsPlaceholders) {
    ASSERT_TRUE(Localization::Load(kShipped));
    // An empty log means that no table was missing, broken or partly skipped.
    EXPECT_EQ(Log::Captured(), "");
    auto read = [](const std::string& language) {
        std::ifstream in(kShipped + "/" + language + ".json");
        // The last two arguments make a syntax error throw and let comments pass, as the tables
        // may contain them.
        return nlohmann::json::parse(in, nullptr, true, true);
    };
    const nlohmann::json english = read("English");
    // The phrases the in-match interface looks up.
    for (const char* phrase : {"Killed : {0}", "{0} - {1} Player", "{0} Has Won The Game !", "Safe Area shrinks in : {0}",
                               "Safe Area is shrinking", "Alive Players : {0}", "BLUE", "RED", "GREEN", "PURPLE"})
        EXPECT_TRUE(english.contains(phrase)) << phrase;
    // In English each phrase is its own text, so showing a phrase's name gives the same words as
    // showing its English text.
    for (const auto& [phrase, text] : english.items()) EXPECT_EQ(text, phrase);

    for (const std::string& language : Localization::Languages()) {
        const nlohmann::json table = read(language);
        ASSERT_TRUE(table.is_object()) << language;
        // Equal sizes, together with the check below that each English phrase is present, mean
        // that both tables have the same phrases.
        EXPECT_EQ(table.size(), english.size()) << language << ": a phrase no English text names";
        ASSERT_TRUE(Localization::SetLanguage(language));
        std::set<std::string> texts;
        for (const auto& [phrase, ignored] : english.items()) {
            ASSERT_TRUE(table.contains(phrase) && table[phrase].is_string()) << language << ": " << phrase;
            const std::string text = Localization::Get(phrase);
            // Comparing with the file read directly tells a real translation from a fallback,
            // which could look right in the other checks.
            EXPECT_EQ(text, table[phrase].get<std::string>());
            EXPECT_FALSE(text.empty()) << language << ": " << phrase;
            EXPECT_EQ(Placeholders(text), Placeholders(phrase)) << language << ": " << phrase << " -> " << text;
            texts.insert(text);
        }
        // The set merges equal texts, so it is smaller than the table as soon as two phrases have
        // the same translation.
        EXPECT_EQ(texts.size(), english.size()) << language << ": two phrases share one text";
    }
    // Each phrase has been looked up in each language by now, so a silent log proves that no
    // lookup fell back.
    EXPECT_EQ(Log::Captured(), "");
}

TEST_F(LocalizationTest, EveryLanguageDrawsItsPhrasesWithoutBoxes) {
    // Each language's alive count and the rest of its phrases on a headless screenshot
    // (<temp>/i18n-<Language>.png, to look at), drawn the way the interface draws texts.
    ASSERT_TRUE(Localization::Load(kShipped));
    std::ifstream in(kShipped + "/English.json");
    const nlohmann::json english = nlohmann::json::parse(in, nullptr, true, true);
    auto renderer = Renderer::CreateOffscreen(960, 540);
    ASSERT_NE(renderer, nullptr);
    Scene scene;
    for (const std::string& language : Localization::Languages()) {
        ASSERT_TRUE(Localization::SetLanguage(language));
        // A new canvas for each language keeps the previous language's texts out of the picture.
        Canvas canvas;
        auto* alive = canvas.AddChild<Text>("alive");
        alive->sizeDelta = {1800.f, 160.f};
        alive->anchoredPosition = {0.f, 420.f};
        alive->fontSize = 110;
        alive->outlineColor = {0.f, 0.f, 0.f, 1.f};
        alive->outlineWidth = 6.f;
        alive->text = Localization::Format(Localization::Get("Alive Players : {0}"), {"12"});
        // Zero means that the font chain has a glyph for every character, so none is drawn as a
        // box.
        EXPECT_EQ(renderer->fonts().MissingGlyphs(alive->text, alive->font), 0) << language << ": " << alive->text;
        float y = 280.f;
        for (const auto& [phrase, ignored] : english.items()) {
            auto* line = canvas.AddChild<Text>(phrase);
            line->sizeDelta = {1800.f, 80.f};
            line->anchoredPosition = {0.f, y};
            line->fontSize = 56;
            line->color = {1.f, 0.85f, 0.4f, 1.f};
            // Every phrase gets the same two arguments, and one with fewer placeholders ignores
            // the rest. "{0} - {1} Player" becomes the word for purple, then 7.
            line->text = Localization::Format(Localization::Get(phrase), {Localization::Get("PURPLE"), "7"});
            EXPECT_EQ(renderer->fonts().MissingGlyphs(line->text, line->font), 0) << language << ": " << line->text;
            // The step equals the height of a line, so the phrases stack downwards without
            // overlapping.
            y -= 80.f;
        }
        renderer->Draw(scene, nullptr, &canvas);
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(renderer->ReadPixels(pixels));
        // The alive count is drawn: a good share of its band is lit, white inside a black outline.
        int lit = 0;
        // The picture has half the canvas's scale: the label's centre lies at row 270 - 420 / 2 =
        // 60, and its height of 160 covers 40 rows either way, hence 20 to 100. One colour byte is
        // enough to tell white letters from the black outline.
        for (int py = 20; py < 100; ++py)
            for (int px = 0; px < 960; ++px) lit += (pixels[static_cast<size_t>(py) * 960 + px] & 0xFF) > 200 ? 1 : 0;
        EXPECT_GT(lit, 1500) << language;
        EXPECT_TRUE(renderer->SaveScreenshot(::testing::TempDir() + "i18n-" + language + ".png")) << language;
    }
}
