#include "services/GamesListDownload.h"
#include "support/LoopbackHttpsServer.h"
#include "support/LoopbackRoomServer.h"
#include "support/ScriptRunFixture.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

// Every screen at the window shapes players use, from a small 4:3 window to an ultra-wide one and
// a portrait one: one run a shape visits the day's bonus, the consent card, the menu, each menu
// panel, the tutorial, the match and its panels, and dumps each (tests/scripts/layout_sweep.txt).
// On every dump no two widgets a finger can press overlap, none of them nor any panel leaves the
// window, and no label is drawn under 12 pixels or shrunk under three quarters of its size.
class WindowShapesScriptTest : public ScriptRunFixture {
protected:
    LoopbackHttpsServer server;
    std::string gameData;
    LoopbackRoomServer rooms{RefusalReason::ServerFull};

    void SetUp() override {
        ScriptRunFixture::SetUp();
        std::signal(SIGPIPE, SIG_IGN);
        // The consent check asks, as in the EEA, so the consent card shows.
        server.Route("/getconfig/pubvendors", {200, R"({"is_request_in_eea_or_unknown":true})"});
        // The maker's games list with two games, so the free-coin panel has cards.
        json items = json::array();
        for (int i = 0; i < 2; ++i)
            items.push_back({{"Name", "Game" + std::to_string(i)}, {"IndexNo", i + 1}, {"Price", 150}, {"IconUrl", ""},
                             {"FileName", "Game" + std::to_string(i)}, {"AndroidMarketUrl", "https://store.example/g" + std::to_string(i)},
                             {"AppleId", ""}, {"Visible", 1}, {"AppleCoin", 1}});
        GamesListDownload numbers(3);
        server.Route("/games/MyGames.json?t" + std::to_string(numbers.NextNumber()), {200, json{{"items", items}}.dump()});
        json scene = ShippedScene();
        scene["freeCoins"]["gamesListBaseUrl"] = server.BaseUrl() + "/games/";
        scene["services"]["consentHost"] = server.BaseUrl();
        // The list address names the tests' room server, so the online panel has rows.
        server.Route("/rooms.json", {200, json{{"servers", {rooms.address()}}}.dump()});
        scene["online"]["roomsListUrl"] = server.BaseUrl() + "/rooms.json";
        gameData = WriteGameData(scene);
    }
    // Plays the sweep (or another script) in a window of w x h in its own folder; returns the exit code.
    int Sweep(const std::string& folder, int w, int h, const std::string& language,
              const std::string& script = "layout_sweep.txt", int seed = 3) {
        fs::create_directories(dir / folder);
        const std::string cmd = "cd '" + (dir / folder).string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed " +
                                std::to_string(seed) + " --width " + std::to_string(w) + " --height " + std::to_string(h) +
                                " --language " + language + " --data-dir prefs --game-data '" + gameData + "' --ca-file '" +
                                server.CaFile() + "' --script '" + ScriptPath(script) + "' > out.txt 2>&1";
        return std::system(cmd.c_str());
    }

    static std::string Text(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    struct Box {
        double x, y, w, h;
    };
    static Box RectOf(const json& w) {
        const json& r = w["rect"];
        return {r["x"].get<double>(), r["y"].get<double>(), r["w"].get<double>(), r["h"].get<double>()};
    }
    static bool Inside(const Box& a, const Box& b) {
        const double t = 0.5;
        return a.x >= b.x - t && a.y >= b.y - t && a.x + a.w <= b.x + b.w + t && a.y + a.h <= b.y + b.h + t;
    }
    static bool Below(const std::string& path, const std::string& ancestor) {
        return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 && path[ancestor.size()] == '/';
    }

    // The faults of one dump, one line each.
    static std::vector<std::string> Faults(const json& dump) {
        std::vector<std::string> faults;
        const double scale = dump["screen"]["scale"].get<double>();
        const Box window{0, 0, dump["screen"]["w"].get<double>() / scale, dump["screen"]["h"].get<double>() / scale};
        const json& widgets = dump["widgets"];
        // Pressable: interactable, with some size, not a surface under the whole window (the
        // match's stick area, under its buttons), and not under a backdrop or panel drawn over it
        // that takes presses itself (a widget's own parts and parents aside).
        std::vector<const json*> pressable;
        for (size_t i = 0; i < widgets.size(); ++i) {
            const json& w = widgets[i];
            const Box r = RectOf(w);
            if (!w["interactable"].get<bool>() || r.w <= 0 || r.h <= 0 || Inside(window, r)) continue;
            const std::string path = w["path"];
            bool covered = false;
            for (size_t j = i + 1; j < widgets.size() && !covered; ++j) {
                const json& v = widgets[j];
                const std::string over = v["path"];
                covered = v["raycast"].get<bool>() && !v["interactable"].get<bool>() && !Below(over, path) &&
                          !Below(path, over) && Inside(r, RectOf(v));
            }
            if (!covered) pressable.push_back(&w);
        }
        for (size_t i = 0; i < pressable.size(); ++i) {
            const json& a = *pressable[i];
            const Box ra = RectOf(a);
            if (!Inside(ra, {window.x - 1, window.y - 1, window.w + 2, window.h + 2}))
                faults.push_back("leaves the window: " + a["path"].get<std::string>());
            for (size_t j = i + 1; j < pressable.size(); ++j) {
                const json& b = *pressable[j];
                const std::string pa = a["path"], pb = b["path"];
                // A button's own parts (a price button on a card) are not an overlap.
                if (Below(pa, pb) || Below(pb, pa)) continue;
                const Box rb = RectOf(b);
                const double ox = std::min(ra.x + ra.w, rb.x + rb.w) - std::max(ra.x, rb.x);
                const double oy = std::min(ra.y + ra.h, rb.y + rb.h) - std::max(ra.y, rb.y);
                if (ox > 1 && oy > 1) faults.push_back("overlap: " + pa + " and " + pb);
            }
        }
        // A panel's body (it takes presses so none reaches the menu under it) stays inside too.
        for (const json& w : widgets) {
            const Box r = RectOf(w);
            if (w["raycast"].get<bool>() && !Inside(window, r) && !Inside(r, {window.x - 1, window.y - 1, window.w + 2, window.h + 2}))
                faults.push_back("panel leaves the window: " + w["path"].get<std::string>() + " " + w["rect"].dump());
        }
        for (const json& w : widgets) {
            if (!w.contains("fontPx") || !w["text"].is_string() || w["text"].get<std::string>().empty()) continue;
            const int px = w["fontPx"].get<int>(), full = w["fullPx"].get<int>();
            const Box r = RectOf(w);
            const bool onScreen = r.x < window.w && r.x + r.w > 0 && r.y < window.h && r.y + r.h > 0;
            if (px == 0 || !onScreen) continue;  // not drawn (transparent), or off the window
            if (px < 12) faults.push_back("text of " + std::to_string(px) + " px: " + w["path"].get<std::string>());
            if (px * 4 < full * 3 - 4)
                faults.push_back("text shrunk from " + std::to_string(full) + " to " + std::to_string(px) +
                                 " px: " + w["path"].get<std::string>());
        }
        return faults;
    }
};

TEST_F(WindowShapesScriptTest, EveryScreenFitsEveryWindowShapeWithLegibleText) {
    struct Shape {
        int w, h;
        const char* language;
    };
    // The six shapes in English, and the two tightest in the languages with the longest words
    // and in one written in CJK.
    const Shape shapes[] = {{800, 600, "English"},  {1024, 768, "English"}, {1280, 720, "English"},
                            {1920, 1080, "English"}, {2560, 1080, "English"}, {600, 900, "English"},
                            {800, 600, "Russian"},   {600, 900, "Spanish"},  {600, 900, "Japanese"}};
    const char* screens[] = {"daily", "consent", "menu", "settings", "skins", "fonts", "spin", "prize", "notice",
                             "freecoins", "leaderboard", "online", "tutorial", "match", "exit", "end", "levelup"};
    for (const Shape& s : shapes) {
        const std::string folder = std::to_string(s.w) + "x" + std::to_string(s.h) + "-" + s.language;
        ASSERT_EQ(Sweep(folder, s.w, s.h, s.language), 0) << folder << "\n" << Text(dir / folder / "out.txt");
        for (const char* screen : screens) {
            const fs::path file = dir / folder / (std::string(screen) + ".json");
            ASSERT_TRUE(fs::exists(file)) << file;
            const json dump = json::parse(std::ifstream(file));
            EXPECT_EQ(dump["screen"]["w"], s.w);
            EXPECT_GT(dump["widgets"].size(), 20u) << file;
            for (const std::string& f : Faults(dump)) ADD_FAILURE() << folder << " " << screen << ": " << f;
        }
    }
}

// The game's own rating panel comes only after a good life (over a minute, above 1000): the
// rating script plays one (seed 4 keeps clear of the bots) at each of the six shapes, with the
// consent check not asking, and its panel holds to the same rules.
TEST_F(WindowShapesScriptTest, TheRatingPanelFitsEveryWindowShape) {
    server.Route("/getconfig/pubvendors", {200, R"({"is_request_in_eea_or_unknown":false})"});
    const int shapes[][2] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}, {600, 900}};
    for (const auto& s : shapes) {
        const std::string folder = "rate-" + std::to_string(s[0]) + "x" + std::to_string(s[1]);
        ASSERT_EQ(Sweep(folder, s[0], s[1], "English", "rate_custom_panel.txt", 4), 0) << folder << "\n"
                                                                                       << Text(dir / folder / "out.txt");
        const json dump = json::parse(std::ifstream(dir / folder / "rate.json"));
        EXPECT_EQ(dump["screen"]["w"], s[0]);
        for (const std::string& f : Faults(dump)) ADD_FAILURE() << folder << " rate: " << f;
    }
}
