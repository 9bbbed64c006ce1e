/*
 * Tests the parts behind the list of other games: reading and writing the list document, building
 * icon paths, decoding icon pictures and forming the list's address. Each part is called directly
 * on texts, fixture images or seeded generators, with no download involved. The shared concern is
 * input from outside: a document, name or picture that breaks a rule must be refused, and a
 * refused document must leave the caller's data as it was.
 */
#include "menu/FreeCoinPanel.h"
#include "services/JsonHelper.h"
#include "platform/PngImage.h"
#include "services/GamesListDownload.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
std::string Fixture(const std::string& name) { return FileBytes(std::string(GLEAMIO_SOURCE_DIR) + "/tests/fixtures/images/" + name); }
}  // namespace

TEST(FreeCoinListTest, TheListDocumentIsReadByItsExactMemberNames) {
    const std::string doc = R"({"items":[
        {"Name":"Snake Rush","IndexNo":2,"Price":150,"IconUrl":"https://h/i.png","FileName":"snake",
         "AndroidMarketUrl":"https://store/snake","AppleId":"123","Visible":1,"AppleCoin":1},
        {"Name":"Bare"}]})";
    // The vector holds the records and problem receives the reason on failure; the return value
    // alone tells whether the document was accepted.
    std::vector<MyGamesData> games;
    std::string problem;
    ASSERT_TRUE(JsonHelper::FromJson(doc, games, problem)) << problem;
    ASSERT_EQ(games.size(), 2u);
    const MyGamesData& g = games[0];
    EXPECT_EQ(g.Name, "Snake Rush");
    EXPECT_EQ(g.IndexNo, 2);
    EXPECT_EQ(g.Price, 150);
    EXPECT_EQ(g.IconUrl, "https://h/i.png");
    EXPECT_EQ(g.FileName, "snake");
    EXPECT_EQ(g.AndroidMarketUrl, "https://store/snake");
    EXPECT_EQ(g.AppleId, "123");
    EXPECT_EQ(g.Visible, 1);
    EXPECT_EQ(g.AppleCoin, 1);
    // Absent members leave zeros and empty texts.
    MyGamesData bare;
    bare.Name = "Bare";
    EXPECT_EQ(games[1], bare);
    // What the writer writes, the reader reads back the same.
    std::vector<MyGamesData> again;
    ASSERT_TRUE(JsonHelper::FromJsonWrapped(JsonHelper::ToJson(games, true), again, problem)) << problem;
    EXPECT_EQ(again, games);
}

TEST(FreeCoinListTest, ADocumentOfAnotherShapeIsAnErrorAndGivesNothing) {
    // The 5000 nested brackets stand where a text belongs, and the reader has to report them as an
    // ordinary error like the short documents.
    const std::string deep = std::string(R"({"items":[{"Name":)") + std::string(5000, '[') + std::string(5000, ']') + "}]}";
    // "[]" and "{}" are valid JSON but lack the items list. Unknown members are refused at both
    // levels, so "name" in lower case is an error and not an absent Name. 3000000000 is a whole
    // number but lies above the 32-bit limit of 2147483647.
    const std::vector<std::string> bad = {
        "", "<html>not found</html>", "{\"items\":[", "[]", "{}", R"({"items":{}})", R"({"items":[1]})",
        R"({"items":[],"more":1})", R"({"items":[{"name":"lower case"}]})", R"({"items":[{"Price":"150"}]})",
        R"({"items":[{"Price":1.5}]})", R"({"items":[{"Price":3000000000}]})", R"({"items":[{"Visible":true}]})",
        R"({"items":[{"Name":7}]})", R"({"items":[{"Name":null}]})", deep};
    for (const std::string& doc : bad) {
        // The output starts with one marked record, which shows that a failed read neither clears
        // nor partly fills it.
        std::vector<MyGamesData> games(1);
        games[0].Name = "kept";
        std::string problem;
        EXPECT_FALSE(JsonHelper::FromJsonWrapped(doc, games, problem)) << doc.substr(0, 80);
        EXPECT_FALSE(problem.empty());
        ASSERT_EQ(games.size(), 1u) << doc.substr(0, 80);
        EXPECT_EQ(games[0].Name, "kept");
    }
}

TEST(FreeCoinListTest, OnlyAPlainFileNameGivesAnIconPathInsideTheFolder) {
    const std::string folder = "/data/gleamio";
    EXPECT_EQ(FreeCoinPanel::IconPath(folder, "snake"), "/data/gleamio/snake.dat");
    EXPECT_EQ(FreeCoinPanel::IconPath(folder, "snake.v2"), "/data/gleamio/snake.v2.dat");
    EXPECT_EQ(FreeCoinPanel::IconPath(folder, "...x"), "/data/gleamio/...x.dat");
    // An empty path means the name was refused. The explicit length 4 keeps the zero byte and what
    // follows it; without it the text would end at "x", which is an acceptable name. Leading dots
    // alone are no reason to refuse, as "...x" above shows.
    const std::vector<std::string> unsafe = {"../x", "/etc/passwd", ".", "..", "a/b", "a\\b",
                                             std::string("x\0/y", 4), std::string(201, 'a')};
    for (const std::string& name : unsafe)
        EXPECT_EQ(FreeCoinPanel::IconPath(folder, name), "") << name;
}

TEST(FreeCoinListTest, IconsArePngOnlyAndAreWrittenAgainAsPng) {
    const std::string good = Fixture("good.png");
    int w = 0, h = 0;
    std::string problem;
    ASSERT_TRUE(PngImage::Decode(good, w, h, problem)) << problem;
    EXPECT_GT(w, 0);
    std::string png;
    // Bytes after the picture do not make decoding fail, but they must not reach the new file: the
    // picture is encoded afresh from its pixels, so only the size and image carry over.
    ASSERT_TRUE(PngImage::Reencode(good + "trailing bytes", png, problem)) << problem;
    int w2 = 0, h2 = 0;
    ASSERT_TRUE(PngImage::Decode(png, w2, h2, problem)) << problem;
    EXPECT_EQ(std::make_pair(w2, h2), std::make_pair(w, h));
    EXPECT_EQ(png.find("trailing"), std::string::npos);
    // Both functions have to refuse the same inputs, including a PNG cut off halfway, whose
    // beginning is still valid.
    for (const std::string& bytes : {std::string("not a picture"), Fixture("good.svg"), Fixture("huge-declared.png"),
                                     Fixture("no-ihdr.png"), good.substr(0, good.size() / 2)}) {
        EXPECT_FALSE(PngImage::Decode(bytes, w, h, problem));
        EXPECT_FALSE(PngImage::Reencode(bytes, png, problem));
    }
}

TEST(FreeCoinListTest, TheListAddressCarriesANumberFromItsOwnSeededGenerator) {
    // Equal seeds give equal numbers even though the generators take turns, so no state is shared
    // between the objects.
    GamesListDownload a(7), b(7), c(8);
    const uint64_t first = a.NextNumber();
    EXPECT_EQ(first, b.NextNumber());
    EXPECT_NE(first, c.NextNumber());
    // The bound of 10 to the power of 10 keeps the number to ten digits at most.
    EXPECT_LT(first, 10000000000ull);
    EXPECT_EQ(GamesListDownload::Address("https://h/games/", 42), "https://h/games/MyGames.json?t42");
}
