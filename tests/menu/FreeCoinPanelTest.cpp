#include "menu/FreeCoinItem.h"
#include "menu/FreeCoinPanel.h"
#include "menu/MenuUIManager.h"
#include "platform/AddressOpener.h"
#include "platform/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetFinder.h"
#include "services/GamesListDownload.h"
#include "support/GameFixture.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Widgets.h"
#include "platform/PngImage.h"
#include <SDL.h>
#include <SDL_image.h>
#include <csignal>
#include <thread>
#include <ctime>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The free-coin panel against a real TLS server on the loopback address: the list, the icons,
// the cards, their pages and taps, and what a hostile list can and cannot do.
class FreeCoinPanelTest : public GameFixture {
protected:
    LoopbackHttpsServer server;
    std::vector<std::string> opened;
    bool openWorks = true;

    void SetUp() override {
        GameFixture::SetUp();
        // A download the game gives up on (too long) closes the connection under the server's feet.
        std::signal(SIGPIPE, SIG_IGN);
        scene["adNetwork"]["fillRate"] = 0.0;
        scene["links"]["androidURL"] = "https://store.example/gleamio";
        scene["freeCoins"]["gamesListBaseUrl"] = server.BaseUrl() + "/games/";
        scene["freeCoins"]["freeCoinPanelItemCountOnView"] = 3;
        HttpClient::SetCaFile(server.CaFile());
        AddressOpener::SetHandler([this](const std::string& a) {
            opened.push_back(a);
            return openWorks;
        });
        // Today's daily bonus is taken, so no panel stands over the menu.
        char now[32];
        const std::time_t t = std::time(nullptr);
        std::strftime(now, sizeof now, "%Y-%m-%dT%H:%M:%S", std::localtime(&t));
        PlayerPrefs::SetString("LastPlayedTime", now);
        PlayerPrefs::SetInt("CurrentDayValue", 2);
    }
    void TearDown() override {
        HttpClient::Shared().Drain(std::chrono::seconds(20));
        HttpClient::SetCaFile("");
        AddressOpener::SetHandler(nullptr);
        GameFixture::TearDown();
    }
    MenuUIManager& menu() { return *world->menu; }
    const FreeCoinPanel& panel() { return menu().freeCoinPanel(); }
    // The path the n-th list download of a run with this seed asks for.
    static std::string ListPath(uint64_t seed = 1, int nth = 1) {
        GamesListDownload d(seed);
        uint64_t n = 0;
        for (int i = 0; i < nth; ++i) n = d.NextNumber();
        return "/games/MyGames.json?t" + std::to_string(n);
    }
    static std::string Png() {
        std::ifstream in(std::string(GLEAMIO_SOURCE_DIR) + "/tests/fixtures/images/good.png", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static nlohmann::json Game(const std::string& name, int index, const std::string& file, int price = 100) {
        return {{"Name", name},         {"IndexNo", index}, {"Price", price}, {"IconUrl", ""}, {"FileName", file},
                {"AndroidMarketUrl", "https://store.example/" + file}, {"AppleId", ""}, {"Visible", 1}, {"AppleCoin", 1}};
    }
    // A game whose icon the server has.
    nlohmann::json Listed(const std::string& name, int index, const std::string& file, int price = 100) {
        nlohmann::json g = Game(name, index, file, price);
        g["IconUrl"] = server.BaseUrl() + "/icons/" + file + ".png";
        server.Route("/icons/" + file + ".png", {200, Png(), "image/png"});
        return g;
    }
    void ServeList(const std::vector<nlohmann::json>& games, int nth = 1) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& g : games) items.push_back(g);
        server.Route(ListPath(1, nth), {200, nlohmann::json{{"items", items}}.dump()});
    }
    // Past the first start's loading, then a tap on the free coins: the download and the building
    // run to their end, frame by frame.
    void LoadAndOpen() {
        if (!world) {
            Build();
            Seconds(2.1);
        }
        menu().ClickFreeCoinPanel();
        Settle();
        // The notice said the list was on its way; the player closes it.
        if (menu().IsInternetConnectionNotificationShown()) {
            menu().ClickExitButton(static_cast<int>(MenuUIManager::ExitType::InternetConnectionNotification));
            Seconds(1.1);
        }
    }
    void Settle() {
        for (int i = 0; i < 400 && (panel().busy() || !HttpClient::Shared().Idle()); ++i) {
            HttpClient::Shared().Drain(std::chrono::seconds(20));
            Frames(1);
        }
        ASSERT_FALSE(panel().busy());
    }
    // A tap on the free coins, then frames until the list is read and the panel built (the icons
    // may still be on their way).
    void TapUntilTheListIsRead() {
        menu().ClickFreeCoinPanel();
        for (int i = 0; i < 2000 && !panel().isFreeCoinPanelInit(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
    }
    std::vector<std::string> CardNames() {
        std::vector<std::string> names;
        for (const FreeCoinItem* c : panel().ListedCards()) names.push_back(c->card()->name);
        return names;
    }
    // The files of the test's folder apart from the scene's data and the game's own stores: what
    // the games list made the game write.
    std::vector<std::string> FilesWritten() {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(tmp)) {
            const std::string rel = fs::relative(e.path(), tmp).string();
            const bool ownStore = rel.rfind("prefs/", 0) == 0 && e.path().extension() != ".dat" &&
                                  rel.find('/', 6) == std::string::npos;
            if (rel == "data" || rel.rfind("data/", 0) == 0 || rel == "prefs" || ownStore) continue;
            out.push_back(rel);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(FreeCoinPanelTest, TheListLeavesOutThisGameInvisibleEntriesAndIconsThatCannotBeHadWithTheVideoCardFirst) {
    nlohmann::json self = Listed("Gleam.io", 0, "self");
    self["AndroidMarketUrl"] = "https://store.example/gleamio";
    nlohmann::json hidden = Listed("Hidden", 1, "hidden");
    hidden["Visible"] = 0;
    nlohmann::json two = Listed("Two", 1, "two");
    two["Visible"] = 2;
    nlohmann::json missing = Game("No Icon", 2, "missing");
    missing["IconUrl"] = server.BaseUrl() + "/icons/missing.png";  // answers 404
    nlohmann::json text = Game("Text Icon", 2, "text");
    text["IconUrl"] = server.BaseUrl() + "/icons/text.png";
    server.Route("/icons/text.png", {200, "<html>an error page</html>", "image/png"});
    ServeList({Listed("Zeta", 9, "zeta"), self, hidden, two, missing, text, Listed("Alpha", 3, "alpha"),
               Listed("Beta", 3, "beta"), Listed("Gamma", 5, "gamma")});
    LoadAndOpen();

    ASSERT_TRUE(panel().isFreeCoinPanelInit());
    // Sorted by IndexNo, equal ones in list order; the video card first.
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"VideoAds", "Alpha", "Beta", "Gamma", "Zeta"}));
    EXPECT_EQ(panel().pageCount(), 2);
    for (const char* f : {"alpha", "beta", "gamma", "zeta"}) EXPECT_TRUE(fs::exists(tmp / "prefs" / (std::string(f) + ".dat"))) << f;
    for (const char* f : {"self", "hidden", "two", "missing", "text"}) EXPECT_FALSE(fs::exists(tmp / "prefs" / (std::string(f) + ".dat"))) << f;

    // The list is built, so a tap opens the panel on its first page.
    menu().ClickFreeCoinPanel();
    Seconds(1.1);
    EXPECT_TRUE(menu().IsFreeCoinPanelShown());
    EXPECT_TRUE(W("VideoAds")->activeInHierarchy());
    EXPECT_FALSE(W("Gamma")->activeInHierarchy());
    EXPECT_EQ(W<Text>("VideoAds/itemNameText")->text, "Video Ads");
    EXPECT_EQ(W<Text>("VideoAds/PriceButton/coinText")->text, "+100");
    EXPECT_FALSE(W<Button>("FreeCoinPanelArrowButton/-1")->interactable);
    ASSERT_TRUE(Tap("FreeCoinPanelArrowButton/1"));
    EXPECT_EQ(panel().page(), 1);
    EXPECT_TRUE(W("Gamma")->activeInHierarchy());
    EXPECT_TRUE(W("Zeta")->activeInHierarchy());
    EXPECT_FALSE(W("VideoAds")->activeInHierarchy());
    menu().ClickFreeCoinPanelArrow(1);  // already on the last page
    EXPECT_EQ(panel().page(), 1);
    menu().ClickFreeCoinPanelArrow(-1);
    EXPECT_EQ(panel().page(), 0);
}

TEST_F(FreeCoinPanelTest, EachIconIsFetchedOncePerInstall) {
    ServeList({Listed("Alpha", 1, "alpha")});
    LoadAndOpen();
    ASSERT_EQ(CardNames(), (std::vector<std::string>{"VideoAds", "Alpha"}));
    // The next start of the game, on the same data folder.
    world.reset();
    LoadAndOpen();
    ASSERT_EQ(CardNames(), (std::vector<std::string>{"VideoAds", "Alpha"}));
    const auto asked = server.Requests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/icons/alpha.png"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), ListPath()), 2);
}

TEST_F(FreeCoinPanelTest, AHostileEntryIsLeftOutAndNothingIsWrittenOutsideTheDataFolder) {
    const std::string outside = (tmp / "x").string();
    const std::string png = Png();
    auto hostile = [&](const std::string& name, const std::string& file, const std::string& url) {
        nlohmann::json g = Game(name, 1, file);
        g["IconUrl"] = url;
        return g;
    };
    server.Route("/to-file", {302, "", "text/plain", {{"Location", "file:///etc/passwd"}}});
    server.Route("/not-a-picture", {200, std::string(3000, 'A'), "image/png"});
    ServeList({hostile("Up", "../x", server.BaseUrl() + "/icons/up.png"),
               hostile("Root", "/etc/passwd", server.BaseUrl() + "/icons/root.png"),
               hostile("Dot", ".", server.BaseUrl() + "/icons/dot.png"),
               hostile("DotDot", "..", server.BaseUrl() + "/icons/dotdot.png"),
               hostile("FileUrl", "fileurl", "file:///etc/passwd"),
               hostile("Redirect", "redirect", server.BaseUrl() + "/to-file"),
               hostile("NotPicture", "notpicture", server.BaseUrl() + "/not-a-picture"),
               // A name that is one of the game's own saved keys would overwrite the coin balance.
               Listed("Coin", 1, "coin"), Listed("Language", 3, "language"), Listed("Fine", 2, "fine")});
    for (const char* p : {"/icons/up.png", "/icons/root.png", "/icons/dot.png", "/icons/dotdot.png"})
        server.Route(p, {200, png, "image/png"});
    PlayerPrefs::SetInt("Coin", 5000);
    PlayerPrefs::SetString("Language", "Japanese");
    LoadAndOpen();

    EXPECT_EQ(CardNames(), (std::vector<std::string>{"VideoAds", "Fine"}));
    // Only the good icon was fetched: a name that is not a plain file name is never downloaded for.
    const auto asked = server.Requests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/icons/up.png"), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/icons/root.png"), 0);
    EXPECT_EQ(FilesWritten(), (std::vector<std::string>{"prefs/fine.dat"}));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 5000);
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "Japanese");
    // The game goes on.
    Seconds(0.5);
    menu().ClickFreeCoinPanel();
    Seconds(1.1);
    EXPECT_TRUE(menu().IsFreeCoinPanelShown());
}

TEST_F(FreeCoinPanelTest, AListDownloadThatFailsChangesNothingAndTheNextTapTriesAgain) {
    Build();
    Seconds(2.1);
    struct Case {
        const char* what;
        LoopbackHttpsServer::Reply reply;
    };
    const std::vector<Case> cases = {
        {"10 MB", {200, std::string(10u << 20, ' ')}},
        {"not JSON", {200, "<html><body>Service Unavailable</body></html>", "text/html"}},
        {"another shape", {200, R"({"games":[]})"}},
        {"an error status", {500, R"({"items":[]})"}},
    };
    int nth = 1;
    for (const Case& c : cases) {
        server.Route(ListPath(1, nth++), c.reply);
        menu().ClickFreeCoinPanel();
        EXPECT_FALSE(W<Button>("FreeCoinPanelButton")->interactable) << c.what;  // while it downloads
        Settle();
        EXPECT_FALSE(panel().isFreeCoinPanelInit()) << c.what;
        EXPECT_TRUE(panel().spawnedMyGamesData().empty()) << c.what;
        EXPECT_TRUE(W<Button>("FreeCoinPanelButton")->interactable) << c.what;
        // The no-connection notice said it; the panel stays closed.
        EXPECT_TRUE(menu().IsInternetConnectionNotificationShown()) << c.what;
        EXPECT_FALSE(menu().IsFreeCoinPanelShown()) << c.what;
        menu().ClickExitButton(static_cast<int>(MenuUIManager::ExitType::InternetConnectionNotification));
        Seconds(1.1);
    }
    ServeList({Listed("Alpha", 1, "alpha")}, nth);
    LoadAndOpen();
    EXPECT_TRUE(panel().isFreeCoinPanelInit());
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"VideoAds", "Alpha"}));
}

// Offline, or with no list set up (as shipped), a tap asks nobody for anything: the notice shows
// at once and the free-coin button stays usable.
TEST_F(FreeCoinPanelTest, OfflineOrWithoutAListNothingIsAskedForAndTheNoticeShowsAtOnce) {
    struct Case { const char* name; bool online; bool address; } cases[] = {
        {"offline", false, true},
        {"no list set up", true, false},
    };
    const nlohmann::json base = scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = base;
        if (!c.address) scene["freeCoins"]["gamesListBaseUrl"] = "";
        ServeList({Listed("Alpha", 1, "alpha")});
        Build();
        gm().isNetworkReachable = [&c] { return c.online; };
        Seconds(2.1);
        for (int tap = 0; tap < 2; ++tap) {
            menu().ClickFreeCoinPanel();
            EXPECT_TRUE(menu().IsInternetConnectionNotificationShown()) << "at once";
            EXPECT_FALSE(panel().busy());
            EXPECT_TRUE(HttpClient::Shared().Idle()) << "no download under way";
            auto* button = FindWidget<Button>(*world->canvas, "FreeCoinPanelButton");
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->interactable);
            Seconds(1.1);
            EXPECT_TRUE(server.Requests().empty());
            EXPECT_FALSE(panel().isFreeCoinPanelInit());
            EXPECT_TRUE(menu().IsInternetConnectionNotificationShown());
            menu().ClickExitButton(static_cast<int>(MenuUIManager::ExitType::InternetConnectionNotification));
            Seconds(1.1);
        }
        world.reset();
    }
}

TEST_F(FreeCoinPanelTest, ThePriceButtonPaysOnceForAnOpenedPageAndAGameWithoutCoinsPaysNothing) {
    nlohmann::json free = Listed("Link Only", 2, "link");
    free["AppleCoin"] = 0;
    ServeList({Listed("Paying", 1, "paying", 250), free});
    PlayerPrefs::SetInt("Coin", 1000);
    LoadAndOpen();
    menu().ClickFreeCoinPanel();
    Seconds(1.1);

    // Coins on offer: the price shows and only it can be pressed.
    EXPECT_EQ(W<Text>("Paying/PriceButton/coinText")->text, "+250");
    EXPECT_FALSE(W<Button>("Paying/BackgroundButton")->interactable);
    // No coins offered: no price, the card opens the store page and pays nothing.
    EXPECT_FALSE(W("Link Only/PriceButton")->activeInHierarchy());
    ASSERT_TRUE(Tap("Link Only/BackgroundButton"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/link"}));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 1000);
    EXPECT_EQ(PlayerPrefs::GetInt("Link Only"), 0);

    // A page that cannot be opened pays nothing and stays on offer.
    openWorks = false;
    ASSERT_TRUE(Tap("Paying/PriceButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 1000);
    EXPECT_TRUE(W("Paying/PriceButton")->activeInHierarchy());
    openWorks = true;
    ASSERT_TRUE(Tap("Paying/PriceButton"));
    EXPECT_EQ(opened.back(), "https://store.example/paying");
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 1250);
    EXPECT_EQ(PlayerPrefs::GetInt("Paying"), 1);
    EXPECT_TRUE(menu().IsEarnPanelShown());
    // Collected: the price is gone and the card itself opens the page, for no more coins.
    EXPECT_FALSE(W("Paying/PriceButton")->activeInHierarchy());
    menu().ClickExitButton(static_cast<int>(MenuUIManager::ExitType::EarnCoinPanel));
    Seconds(1.1);
    menu().ClickFreeCoinPanel();
    Seconds(1.1);
    ASSERT_TRUE(Tap("Paying/BackgroundButton"));
    EXPECT_EQ(opened.back(), "https://store.example/paying");
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 1250);
}

TEST_F(FreeCoinPanelTest, AGameWhoseAddressCannotBeOpenedShowsNoPriceAndPaysNothing) {
    // A phone's store address, which the desktop's browser is never handed.
    nlohmann::json phone = Listed("Phone Only", 2, "phone", 300);
    phone["AndroidMarketUrl"] = "market://details?id=com.example.phone";
    ServeList({Listed("Paying", 1, "paying", 250), phone});
    PlayerPrefs::SetInt("Coin", 1000);
    LoadAndOpen();
    menu().ClickFreeCoinPanel();
    Seconds(1.1);
    EXPECT_TRUE(W("Paying/PriceButton")->activeInHierarchy());
    ASSERT_TRUE(W("Phone Only")->activeInHierarchy());
    // No dead button: neither a price nor a card to press.
    EXPECT_FALSE(W("Phone Only/PriceButton")->activeInHierarchy());
    EXPECT_FALSE(Tap("Phone Only/BackgroundButton"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 1000);
    EXPECT_EQ(PlayerPrefs::GetInt("Phone Only"), 0);
}

TEST_F(FreeCoinPanelTest, TheVideoCardFollowsTheAdsReadinessAndPaysNothing) {
    scene["adNetwork"]["fillRate"] = 1.0;
    ServeList({});
    PlayerPrefs::SetInt("Coin", 300);
    LoadAndOpen();
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"VideoAds"}));
    menu().ClickFreeCoinPanel();
    Seconds(1.1);
    Button* price = W<Button>("VideoAds/PriceButton");
    EXPECT_TRUE(price->interactable);
    EXPECT_EQ(price->color, menu().videoAdsAvailableColor);
    EXPECT_FALSE(W<Button>("VideoAds/BackgroundButton")->interactable);
    ASSERT_TRUE(Tap("VideoAds/PriceButton"));
    Seconds(1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 300);
    EXPECT_FALSE(menu().IsEarnPanelShown());
    // Closed, the panel's timer stops.
    menu().ClickExitButton(static_cast<int>(MenuUIManager::ExitType::FreeCoinPanel));
    Seconds(1.5);
    EXPECT_FALSE(menu().IsInvoking("CheckVideoAds"));
}

// A tap on the free coins while a shop is up takes the shop away at once, to its place below the
// screen, whether the panel opens or the notice shows.
TEST_F(FreeCoinPanelTest, ATapOnTheFreeCoinsHidesAnOpenShopAtOnce) {
    ServeList({Listed("Alpha", 1, "alpha")});
    Build();
    Seconds(2.1);
    // The first tap finds no list yet (the notice shows), the second opens the panel.
    for (const bool skins : {true, false}) {
        const bool built = panel().isFreeCoinPanelInit();
        if (skins) menu().ClickSkinsPanel();
        else menu().ClickFontsPanel();
        Seconds(1.1);
        Widget* shop = skins ? menu().skinsPanel().panel() : menu().fontsPanel().panel();
        ASSERT_TRUE(shop->activeSelf());
        menu().ClickFreeCoinPanel();
        EXPECT_FALSE(shop->activeSelf()) << skins;
        EXPECT_EQ(shop->anchoredPosition.x, 0.f);
        EXPECT_EQ(shop->anchoredPosition.y, -1080.f);
        EXPECT_EQ(menu().IsFreeCoinPanelShown(), built) << skins;
        EXPECT_EQ(menu().IsInternetConnectionNotificationShown(), !built) << skins;
        Settle();
        Seconds(1.1);
        if (built) menu().ClickExitButton(static_cast<int>(MenuUIManager::ExitType::FreeCoinPanel));
        else menu().ClickExitButton(static_cast<int>(MenuUIManager::ExitType::InternetConnectionNotification));
        Seconds(1.1);
    }
    EXPECT_TRUE(panel().isFreeCoinPanelInit());
}

// The shops' free-coins button closes the shop that is up and opens the spin wheel.
TEST_F(FreeCoinPanelTest, TheShopsFreeCoinButtonClosesTheShopAndOpensTheWheel) {
    Build();
    Seconds(2.1);
    for (const char* shopName : {"skinsPanel", "fontsPanel"}) {
        const bool skins = std::string(shopName) == "skinsPanel";
        if (skins) menu().ClickSkinsPanel();
        else menu().ClickFontsPanel();
        Seconds(1.1);
        ASSERT_TRUE(Tap(std::string(shopName) + "/FreeCoinButton")) << shopName;
        Seconds(1.1);
        EXPECT_FALSE(skins ? menu().IsSkinsPanelShown() : menu().IsFontsPanelShown()) << shopName;
        EXPECT_TRUE(menu().IsSpinWheelPanelShown()) << shopName;
        menu().ClickExitButton(static_cast<int>(MenuUIManager::ExitType::SpinWheelPanel));
        Seconds(1.1);
    }
}

// The prize card lies over the free-coin panel: the back key closes it first.
TEST_F(FreeCoinPanelTest, BackClosesThePrizeCardBeforeTheFreeCoinPanel) {
    ServeList({Listed("Paying", 1, "paying", 250)});
    LoadAndOpen();
    menu().ClickFreeCoinPanel();
    Seconds(1.1);
    ASSERT_TRUE(Tap("Paying/PriceButton"));
    Seconds(1.1);
    ASSERT_TRUE(menu().IsEarnPanelShown());
    ASSERT_TRUE(menu().IsFreeCoinPanelShown());
    EXPECT_TRUE(menu().Back());
    Seconds(1.1);
    EXPECT_FALSE(menu().IsEarnPanelShown());
}

// The panel opens once the list is read: the card of a cached icon is there at once, and the
// others join in list order as their slow icons arrive.
TEST_F(FreeCoinPanelTest, ThePanelOpensOnTheListAndSlowIconsJoinInListOrder) {
    nlohmann::json a = Listed("Alpha", 1, "alpha"), b = Listed("Bravo", 2, "bravo"), c = Listed("Charlie", 3, "charlie");
    for (const char* f : {"alpha", "charlie"}) {
        LoopbackHttpsServer::Reply slow{200, Png(), "image/png"};
        slow.delayMs = 400;
        server.Route(std::string("/icons/") + f + ".png", slow);
    }
    std::ofstream(tmp / "prefs/bravo.dat", std::ios::binary) << Png();
    ServeList({a, b, c});
    Build();
    Seconds(2.1);
    TapUntilTheListIsRead();
    ASSERT_TRUE(panel().isFreeCoinPanelInit());
    EXPECT_TRUE(panel().busy());  // the two icons are on their way
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"VideoAds", "Bravo"}));
    Settle();
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"VideoAds", "Alpha", "Bravo", "Charlie"}));
}

// A huge icon costs no frame: it is made small and written by the download's worker, before the
// main thread hears of it, and the cache holds it at the size it is drawn.
TEST_F(FreeCoinPanelTest, AHugeIconIsMadeSmallAndWrittenOffTheFrame) {
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 4096, 2048, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(big, nullptr);
    SDL_FillRect(big, nullptr, SDL_MapRGBA(big->format, 200, 40, 90, 255));
    SDL_RWops* rw = SDL_RWFromFile((tmp / "big.png").c_str(), "wb");
    ASSERT_EQ(IMG_SavePNG_RW(big, rw, 1), 0);
    SDL_FreeSurface(big);
    std::ifstream in(tmp / "big.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    nlohmann::json g = Game("Huge", 1, "huge");
    g["IconUrl"] = server.BaseUrl() + "/icons/huge.png";
    server.Route("/icons/huge.png", {200, bytes, "image/png"});
    ServeList({g});
    Build();
    Seconds(2.1);
    TapUntilTheListIsRead();
    // No frame runs now: the file still appears.
    for (int i = 0; i < 5000 && !fs::exists(tmp / "prefs/huge.dat"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(fs::exists(tmp / "prefs/huge.dat"));
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"VideoAds"}));
    Settle();
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"VideoAds", "Huge"}));
    std::ifstream cached(tmp / "prefs/huge.dat", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(cached)), {});
    int w = 0, h = 0;
    std::string problem;
    ASSERT_TRUE(PngImage::Decode(png, w, h, problem)) << problem;
    EXPECT_EQ(w, FreeCoinPanel::kIconSide);
    EXPECT_EQ(h, FreeCoinPanel::kIconSide / 2);
}

// One list cannot fill the disk: it shows a bounded number of games, and the icons of games it
// no longer lists are deleted; past the cache's size the oldest icons go first.
TEST_F(FreeCoinPanelTest, TheIconCacheKeepsToTheListedGamesAndItsSize) {
    std::vector<nlohmann::json> games;
    const int many = static_cast<int>(FreeCoinPanel::kMaxListedGames) + 10;
    for (int i = 0; i < many; ++i) games.push_back(Listed("Game" + std::to_string(i), i, "game" + std::to_string(i)));
    std::ofstream(tmp / "prefs/gone.dat") << "an icon of a game no longer listed";
    std::ofstream(tmp / "prefs/notes.txt") << "not the cache's";
    ServeList(games);
    LoadAndOpen();
    EXPECT_EQ(CardNames().size(), FreeCoinPanel::kMaxListedGames + 1);
    int icons = 0;
    for (const auto& e : fs::directory_iterator(tmp / "prefs")) icons += e.path().extension() == ".dat";
    EXPECT_EQ(icons, static_cast<int>(FreeCoinPanel::kMaxListedGames));
    EXPECT_FALSE(fs::exists(tmp / "prefs/gone.dat"));
    EXPECT_TRUE(fs::exists(tmp / "prefs/notes.txt"));

    // By size: the oldest go until the rest fit.
    const fs::path d = tmp / "cache";
    fs::create_directories(d);
    std::vector<std::string> keep;
    for (int i = 0; i < 4; ++i) {
        const fs::path p = d / ("i" + std::to_string(i) + ".dat");
        std::ofstream(p) << std::string(100, 'x');
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
        keep.push_back(p.string());
    }
    FreeCoinPanel::TrimIconCache(d.string(), keep, 250);
    EXPECT_FALSE(fs::exists(d / "i0.dat"));
    EXPECT_FALSE(fs::exists(d / "i1.dat"));
    EXPECT_TRUE(fs::exists(d / "i2.dat"));
    EXPECT_TRUE(fs::exists(d / "i3.dat"));
}
