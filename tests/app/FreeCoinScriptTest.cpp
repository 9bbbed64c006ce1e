#include "services/GamesListDownload.h"
#include "support/LoopbackHttpsServer.h"
#include <SDL.h>
#include <SDL_image.h>
#include "support/ScriptRunFixture.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using json = nlohmann::json;

// The free-coin panel as a player goes through it, played by the program against a TLS server
// on the loopback address that stands in for the maker's host: the list, its icons, the pages,
// a paying card, a link-only card and the video card.
class FreeCoinScriptTest : public ScriptRunFixture {
protected:
    LoopbackHttpsServer server;
    void SetUp() override {
        ScriptRunFixture::SetUp();
        std::signal(SIGPIPE, SIG_IGN);
    }
    // A square icon of one colour with a white disc, as PNG bytes written by the image library.
    std::string Icon(Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_RGBA32);
        EXPECT_NE(s, nullptr);
        if (!s) return "";
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const int dx = x - 48, dy = y - 48;
                const bool disc = dx * dx + dy * dy < 24 * 24;
                px[y * (s->pitch / 4) + x] = disc ? SDL_MapRGBA(s->format, 255, 255, 255, 255) : SDL_MapRGBA(s->format, r, g, b, 255);
            }
        const fs::path file = dir / "icon.png";
        EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    json Game(const std::string& name, int index, int price, const std::string& icon) {
        const std::string file = name;
        server.Route("/icons/" + file + ".png", {200, icon, "image/png"});
        return {{"Name", name}, {"IndexNo", index}, {"Price", price}, {"IconUrl", server.BaseUrl() + "/icons/" + file + ".png"},
                {"FileName", file}, {"AndroidMarketUrl", "https://store.example/" + file}, {"AppleId", ""},
                {"Visible", 1}, {"AppleCoin", 1}};
    }
    // The shipped data with the scene pointed at the server.
    std::string GameData() {
        json scene = ShippedScene();
        scene["freeCoins"]["gamesListBaseUrl"] = server.BaseUrl() + "/games/";
        scene["freeCoins"]["freeCoinPanelItemCountOnView"] = 3;
        scene["freeCoins"]["videoAdsPrice"] = 100;
        scene["links"]["androidURL"] = "https://store.example/Gleam";
        scene["services"]["consentHost"] = server.BaseUrl();
        return WriteGameData(scene);
    }
    int Play(const std::string& script, const std::string& gameData) {
        const std::string path = ScriptPath(script);
        const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed 3 --data-dir '" +
                                (dir / "prefs").string() + "' --game-data '" + gameData + "' --ca-file '" +
                                server.CaFile() + "' --script '" + path + "' > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

TEST_F(FreeCoinScriptTest, PagesOfTheMakersGamesPayOnceForAStorePageAndTheVideoCardPaysNothing) {
    json items = json::array();
    items.push_back(Game("Alpha", 3, 250, Icon(0xE9, 0x4B, 0x5A)));
    items.push_back(Game("Bravo", 1, 150, Icon(0x3A, 0x86, 0xF0)));
    json charlie = Game("Charlie", 2, 300, Icon(0x2E, 0xB8, 0x72));
    charlie["AppleCoin"] = 0;  // a store link, no coins
    items.push_back(charlie);
    items.push_back(Game("Delta", 4, 400, Icon(0x9B, 0x59, 0xD6)));
    // Left out: this game itself, an entry not to be shown, and an icon that is not a picture.
    json self = Game("Gleam", 0, 500, Icon(0, 0, 0));
    self["AndroidMarketUrl"] = "https://store.example/Gleam";
    items.push_back(self);
    json hidden = Game("Hidden", 5, 500, Icon(0, 0, 0));
    hidden["Visible"] = 0;
    items.push_back(hidden);
    items.push_back(Game("Broken", 6, 500, "<html>not here</html>"));
    const std::string gameData = GameData();
    GamesListDownload numbers(3);
    server.Route("/games/MyGames.json?t" + std::to_string(numbers.NextNumber()), {200, json{{"items", items}}.dump()});

    ASSERT_EQ(Play("free_coins.txt", gameData), 0) << Output();
    const std::string out = Output();

    // Built while the notice showed: the video card first, then the listed games by their order.
    const json built = Load("built.json");
    for (const char* left : {"Gleam", "Hidden", "Broken"}) EXPECT_EQ(Widget(built, "/" + std::string(left)), nullptr) << left;
    // Each icon was fetched once, and the left-out games' only when they could have been shown.
    const auto asked = server.Requests();
    for (const char* icon : {"Alpha", "Bravo", "Charlie", "Delta", "Broken"})
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/icons/" + std::string(icon) + ".png"), 1) << icon;
    for (const char* icon : {"Gleam", "Hidden"})
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/icons/" + std::string(icon) + ".png"), 0) << icon;
    EXPECT_TRUE(fs::exists(dir / "prefs" / "Alpha.dat"));
    EXPECT_FALSE(fs::exists(dir / "prefs" / "Broken.dat"));

    // The video card: its price can be pressed once an ad is ready, the card itself cannot.
    const json page1 = Load("page1.json");
    const json* price = Widget(page1, "VideoAds/PriceButton");
    const json* card = Widget(page1, "VideoAds/BackgroundButton");
    ASSERT_TRUE(price && card);
    EXPECT_TRUE((*price)["interactable"].get<bool>());
    EXPECT_FALSE((*card)["interactable"].get<bool>());
    // A card with coins on offer opens only through its price.
    const json* bravo = Widget(page1, "Bravo/BackgroundButton");
    ASSERT_TRUE(bravo);
    EXPECT_FALSE((*bravo)["interactable"].get<bool>());

    // On the last page only the way back is open.
    const json page2 = Load("page2.json");
    const json* next = Widget(page2, "FreeCoinPanelArrowButton/1");
    const json* back = Widget(page2, "FreeCoinPanelArrowButton/-1");
    ASSERT_TRUE(next && back);
    EXPECT_FALSE((*next)["interactable"].get<bool>());
    EXPECT_TRUE((*back)["interactable"].get<bool>());

    // Alpha's page opened twice (once paid), Charlie's once, nothing else.
    EXPECT_EQ(Count(out, "open address: https://store.example/Alpha"), 2u) << out;
    EXPECT_EQ(Count(out, "open address: https://store.example/Charlie"), 1u) << out;
    EXPECT_EQ(Count(out, "open address: "), 3u) << out;
    for (const char* png : {"free-coins-light.png", "free-coins-dark.png"}) {
        ASSERT_TRUE(fs::exists(dir / png)) << png;
        EXPECT_GT(fs::file_size(dir / png), 20000u) << png;
    }
}

// The shipped scene has no games list: online, the taps show the notice at once and nothing is
// fetched from anywhere.
TEST_F(FreeCoinScriptTest, WithoutAListTheNoticeShowsAtOnceAndNothingIsFetched) {
    const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed 3 --network online --data-dir '" +
                            (dir / "prefs").string() + "' --script '" + ScriptPath("free_coins_no_list.txt") + "' > out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Output();
    EXPECT_EQ(Output().find("games list"), std::string::npos) << Output();
    EXPECT_TRUE(server.Requests().empty());
    ExpectPicture(dir / "free-coins-no-list.png");
}
