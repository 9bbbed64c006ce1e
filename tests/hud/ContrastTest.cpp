#include "support/GameFixture.h"
#include "support/LoopbackHttpsServer.h"
#include "hud/InGameUIManager.h"
#include "match/GameManager.h"
#include "menu/MenuUIManager.h"
#include "platform/Camera.h"
#include "platform/HttpClient.h"
#include "platform/NetworkReachability.h"
#include "platform/PlayerPrefs.h"
#include "platform/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/GamesListDownload.h"
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// Every text of the game's screens reads against what is drawn behind it, by day and at night:
// at least 4.5:1 for texts and 3:1 for controls against their backdrop. The backdrop is the floor
// with every shown picture drawn before the widget and under its centre laid over it, each by its
// tint, its opacity and the colours of its art (the interface's art is mostly white, tinted; a
// button's face is a light grey under a lighter sheen). Where what is under a text can differ
// (a bar's fill that may or may not reach it, a face and its sheen) the text must read on every
// one of them. A text with a solid outline is seen against its own rim, so its rim must stand off
// the backdrop as well.
class ContrastTest : public GameFixture {
protected:
    struct Layer {
        const Widget* w;
        Color tint;
        bool maybe;  // a fill that may or may not cover the point
    };
    std::vector<Layer> drawn_;  // shown pictures in drawing order

    static bool Backdrop(const Image& img) {
        // Pictures with their own colours (icons, cells, flags, marks) are not backdrops of a text.
        const std::string& s = img.sprite;
        for (const char* own : {"icon_", "Skin", "flag_", "cell_", "menu_check"})
            if (s.rfind(own, 0) == 0) return false;
        return !s.ends_with("_rim.svg");  // an outline covers only the edge
    }
    // Whether the picture is drawn at the point: a disc within its circle, a wheel's sector
    // (filled clockwise from the top, then turned) within its share of the turn.
    static bool Covers(const Image& img, Vector2 p) {
        const Widget::Rect r = img.canvasRect();
        if (!r.Contains(p)) return false;
        if (!img.circle) return true;
        const float dx = p.x - (r.x + r.w / 2), dy = p.y - (r.y + r.h / 2);
        if (dx * dx + dy * dy > r.w * r.w / 4) return false;
        if (img.fillMethod != Image::FillMethod::Radial360) return true;
        const float clockwise = std::atan2(dx, dy) * 57.29578f;
        const float from = std::fmod(std::fmod(clockwise + img.rotation, 360.f) + 360.f, 360.f);
        return img.fillClockwise ? from <= img.fillAmount * 360.f : 360.f - from <= img.fillAmount * 360.f;
    }
    static Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
    static Color Hex(uint32_t rgb, float a = 1.f) {
        return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
    }
    static Vector2 Middle(const Widget& w) {
        const Widget::Rect r = w.canvasRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // The colours of a picture's art around its middle, before its tint: a button's face and its
    // sheen, the floor and its grid lines, the badge's gold and its light band.
    static std::vector<Color> Art(const Image& img, Vector2 at) {
        const std::string& s = img.sprite;
        if (s == "menu/button.svg" || s == "menu/play.svg" || s == "menu_round")
            return {Hex(0xe2e2e2), Hex(0xf3f3f3)};
        if (s == "background_light") return {Hex(0xf2f5fb), Hex(0xc9d2e3)};
        if (s == "background_dark") return {Hex(0x171a24), Hex(0x353c50)};
        if (s == "menu_badge") return {Hex(0xffc928), Hex(0xffdb5c)};
        if (s == "menu_veil") {
            // A radial veil: opaque 0.7 in its middle, 0.5 at 45 % of the way out, 0.12 at its edge.
            const Widget::Rect r = img.canvasRect();
            const float dx = (at.x - (r.x + r.w / 2)) / (r.w / 2), dy = (at.y - (r.y + r.h / 2)) / (r.h / 2);
            const float d = std::min(1.f, std::sqrt(dx * dx + dy * dy));
            const float a = d < 0.45f ? 0.7f - d / 0.45f * 0.2f : 0.5f - (d - 0.45f) / 0.55f * 0.38f;
            return {{1.f, 1.f, 1.f, a}};
        }
        return {Color::white()};
    }
    // The colour of the art's edge: the lower lip of a button or a card, a field's rim.
    static Color Edge(const Image& img) {
        const std::string& s = img.sprite;
        if (s == "menu/button.svg" || s == "menu/play.svg" || s == "menu_round") return Hex(0x8f8f8f);
        if (s == "menu/card.svg") return Hex(0x9aa0ad);
        if (s == "menu/day_card.svg") return Hex(0xb9bcc4);
        if (s == "menu/field.svg") return Hex(0x7f8aa3);
        return Art(img, Middle(img)).front();
    }
    static Color Drawn(const Image& img) {
        if (auto* b = dynamic_cast<const Button*>(&img); b && !b->interactable) return Mul(b->color, b->disabledTint);
        return img.color;
    }
    void Collect(const Widget& w) {
        if (!w.activeSelf()) return;
        if (auto* img = dynamic_cast<const Image*>(&w); img && img->color.a > 0.f && Backdrop(*img)) {
            const auto* bar = dynamic_cast<const Slider*>(w.parent());
            const bool fill = (bar && bar->fillRect() == img) ||
                              (img->fillMethod != Image::FillMethod::None && !(img->circle && img->fillMethod == Image::FillMethod::Radial360));
            drawn_.push_back({&w, Drawn(*img), fill});
        } else if (dynamic_cast<const Text*>(&w)) {
            drawn_.push_back({&w, {}, false});
        }
        for (const auto& c : w.children()) Collect(*c);
    }
    static Color Over(Color top, Color below) {
        return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
                top.b * top.a + below.b * (1 - top.a), 1.f};
    }
    // Every colour that can be under the widget's centre, from the pictures drawn before it.
    // A control is seen against the main colour of each picture (a floor, not its grid lines).
    std::vector<Color> Behind(const Widget& w, Color floor, bool everyTone = true) {
        const Vector2 mid = Middle(w);
        std::vector<Color> under{floor};
        for (const Layer& l : drawn_) {
            if (l.w == &w) break;
            const auto& img = static_cast<const Image&>(*l.w);
            if (l.tint.a <= 0.f || !Covers(img, mid)) continue;
            std::vector<Color> next;
            std::vector<Color> tones = Art(img, mid);
            if (!everyTone) tones.resize(1);
            for (const Color& c : under) {
                if (l.maybe) next.push_back(c);
                for (const Color& art : tones) next.push_back(Over(Mul(l.tint, art), c));
            }
            // Colours a hair apart are one colour.
            std::vector<Color> kept;
            for (const Color& c : next) {
                bool seen = false;
                for (const Color& k : kept)
                    seen = seen || (std::abs(k.r - c.r) + std::abs(k.g - c.g) + std::abs(k.b - c.b) < 0.01f);
                if (!seen) kept.push_back(c);
            }
            under = kept;
        }
        return under;
    }
    static float TextContrast(const Text& t, Color back) {
        float ratio = Color::Contrast(Over(t.color, back), back);
        if (t.outlineWidth >= 2.f && t.outlineColor.a >= 0.5f) {
            const Color rim = Over(t.outlineColor, back);
            const float inRim = Color::Contrast(Over(t.color, rim), rim);
            if (inRim > ratio && Color::Contrast(rim, back) >= 1.5f) ratio = inRim;
        }
        return ratio;
    }
    // Every shown text and control under `root` that fails, as "name: ratio".
    std::vector<std::string> Failures(const Widget& root, Color floor) {
        drawn_.clear();
        Collect(*world->canvas);
        std::vector<std::string> bad;
        for (const Layer& l : drawn_) {
            if (!l.w->activeInHierarchy() || !Under(*l.w, root)) continue;
            if (auto* t = dynamic_cast<const Text*>(l.w)) {
                if (t->text.empty() || t->color.a <= 0.f || Shadow(l)) continue;
                float worst = 21.f;
                for (const Color& back : Behind(*t, floor)) worst = std::min(worst, TextContrast(*t, back));
                if (worst < 4.5f) bad.push_back(t->name + " \"" + t->text + "\": " + std::to_string(worst));
                continue;
            }
            // Controls: a pressable button or a field, seen by its face against what is around it.
            auto* img = static_cast<const Image*>(l.w);
            auto* b = dynamic_cast<const Button*>(img);
            const bool control = (b && b->interactable) || dynamic_cast<const InputField*>(img);
            if (!control || l.maybe) continue;
            // Its face or its edge (the lip under a button, the rim of a field) stands off.
            const Color face = Mul(l.tint, Art(*img, Middle(*img)).front());
            // or a solid outline drawn on it.
            std::vector<Color> looks{face, Mul(l.tint, Edge(*img))};
            for (const auto& c : img->children())
                if (auto* rim = dynamic_cast<const Image*>(c.get()); rim && rim->activeSelf() && rim->sprite.ends_with("_rim.svg"))
                    looks.push_back(rim->color);
            float worst = 21.f;
            for (const Color& back : Behind(*img, floor, false)) {
                float best = 0.f;
                for (const Color& seen : looks) best = std::max(best, Color::Contrast(Over(seen, back), back));
                worst = std::min(worst, best);
            }
            if (worst < 3.f) bad.push_back(img->name + " (control): " + std::to_string(worst));
        }
        return bad;
    }
    // A drop shadow: the same words drawn again just over it, the shadow only a depth under them.
    bool Shadow(const Layer& l) const {
        const auto& t = static_cast<const Text&>(*l.w);
        for (const Layer* n = &l + 1; n < drawn_.data() + drawn_.size(); ++n)
            if (auto* over = dynamic_cast<const Text*>(n->w); over && over->activeInHierarchy() && over->text == t.text) {
                const Widget::Rect a = t.canvasRect(), b = over->canvasRect();
                return std::abs(a.x - b.x) < a.h * 0.2f && std::abs(a.y - b.y) < a.h * 0.2f;
            }
        return false;
    }
    static bool Under(const Widget& w, const Widget& root) {
        for (const Widget* p = &w; p; p = p->parent())
            if (p == &root) return true;
        return false;
    }
    void Dark(bool dark) {
        PlayerPrefs::SetInt("DarkMode", dark ? 1 : 0);
        gm().CheckDarkMode();
    }
    Color Floor() const { return world->gameManager->mainCamera->backgroundColor; }
    Widget& Named(const std::string& name) {
        Widget* w = W(name);
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    MenuUIManager& menu() { return *world->menu; }
    void Close(MenuUIManager::ExitType panel) {
        menu().ClickExitButton(static_cast<int>(panel));
        Seconds(1.1);
    }
};

TEST_F(ContrastTest, ThePauseAndEndCardsReadByDayAndAtNight) {
    Build();
    StartMatch(GameMode::FFA);
    gm().isFreezeAI = true;
    Seconds(1);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Dark(dark);
        world->inGameUI->ClickPauseButton();
        Seconds(0.5);
        ASSERT_TRUE(Shown("exitPanel"));
        EXPECT_EQ(Failures(Named("exitPanel"), Floor()), std::vector<std::string>{});
        for (const char* hud : {"scoreText", "scoreCaption", "scoreBarBackgrounds/0", "scoreBarBackgrounds/5"})
            EXPECT_EQ(Failures(Named(hud), Floor()), std::vector<std::string>{}) << hud;
        world->inGameUI->ClickExitPanelAnswer(false);
    }
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Dark(dark);
        world->inGameUI->ShowPlayerStatisticPanel(120, 2, 75.f, 40, 90, 30, 3);
        Seconds(0.5);
        ASSERT_TRUE(Shown("playerStatisticPanel"));
        EXPECT_EQ(Failures(Named("playerStatisticPanel"), Floor()), std::vector<std::string>{});
    }
}

// The menu and every one of its panels, by day and at night: each screen is opened as a player
// opens it and checked while it stands, then closed.
TEST_F(ContrastTest, TheMenuAndEveryPanelReadByDayAndAtNight) {
    scene["adNetwork"]["fillRate"] = 0.0;
    NetworkReachability::SetMode(NetworkReachability::Mode::Offline);
    Build();
    Seconds(0.5);
    ASSERT_TRUE(Shown("loadingText"));
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Dark(dark);
        EXPECT_EQ(Failures(Named("MenuInterface"), Floor()), std::vector<std::string>{}) << "loading";
    }
    Dark(false);
    Seconds(1.6);
    PlayerPrefs::SetInt("FirstPlay", 1);
    using Exit = MenuUIManager::ExitType;
    struct Screen {
        const char* name;    // the panel checked (the whole menu for the menu itself)
        std::function<void()> open, close;
    };
    const std::vector<Screen> screens = {
        {"MenuInterface", [] {}, [] {}},
        {"settingsPanel", [&] { ASSERT_TRUE(Tap("SettingsButton")); }, [&] { Close(Exit::SettingsPanel); }},
        {"skinsPanel", [&] { ASSERT_TRUE(Tap("SkinsPanelButton")); }, [&] { Close(Exit::SkinsPanel); }},
        {"fontsPanel", [&] { ASSERT_TRUE(Tap("FontsPanelButton")); }, [&] { Close(Exit::FontsPanel); }},
        {"spinWheelPanel", [&] { ASSERT_TRUE(Tap("SpinWheelPanelButton")); }, [&] { Close(Exit::SpinWheelPanel); }},
        // The prize of a free spin, on its card over the wheel.
        {"earnPanel",
         [&] {
             // The free spin has come round again since the last one.
             WallClock::AddOffset(std::chrono::hours(9));
             ASSERT_TRUE(Tap("SpinWheelPanelButton"));
             Seconds(1.1);
             ASSERT_TRUE(Tap("spinWheelBuyButtons/1"));
             for (int i = 0; i < 60 * 12 && !Shown("earnPanel"); ++i) Frames(1);
         },
         [&] {
             Close(Exit::EarnCoinPanel);
             Close(Exit::SpinWheelPanel);
         }},
        // An earn card of coins, as a collected game pays.
        {"earnPanel", [&] { menu().ShowEarnPanel(MenuUIManager::EarnType::Coin, 150); }, [&] { Close(Exit::EarnCoinPanel); }},
        {"leaderBoardPanel", [&] { ASSERT_TRUE(Tap("LeaderBoardButton")); }, [&] { ASSERT_TRUE(Tap("leaderBoardPanel/ExitButton")); Seconds(1.1); }},
        {"tutorialPanel", [&] { menu().ClickTutorialButton(); }, [&] { Close(Exit::TutorialPanel); }},
        {"rateUsPanel", [&] { menu().ClickCustomRateUsPanel(); }, [&] { Close(Exit::RateUsPanel); }},
        {"gdprPanel", [&] { menu().ShowGDPRPanel(); }, [&] { menu().ClickGDPRAcceptButton(); }},
        {"internetConnectionNotification", [&] { ASSERT_TRUE(Tap("FreeCoinPanelButton")); },
         [&] { Close(Exit::InternetConnectionNotification); }},
        {"levelUpPanel",
         [&] {
             PlayerPrefs::SetInt("XP", PlayerPrefs::GetInt("XP") + 800);
             menu().Initialize(true, false);
         },
         [&] { Close(Exit::LevelUpPanel); }},
        // Yesterday's bonus was taken: today's card waits.
        {"dailyBonusPanel",
         [&] {
             PlayerPrefs::SetString("LastPlayedTime", WallClock::ToText(WallClock::Now() - std::chrono::hours(24)));
             menu().Initialize();
         },
         [&] {
             bool collected = false;
             for (int day = 1; day <= 7 && !collected; ++day) collected = Tap("Day" + std::to_string(day) + "/CollectButton");
             ASSERT_TRUE(collected);
             Seconds(1.1);
         }},
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Dark(dark);
        for (const Screen& s : screens) {
            SCOPED_TRACE(s.name);
            s.open();
            Seconds(1.1);
            ASSERT_TRUE(Shown(s.name));
            EXPECT_EQ(Failures(Named(s.name), Floor()), std::vector<std::string>{});
            s.close();
        }
    }
    // The connecting screen before a match.
    menu().ClickPlayButton();
    Frames(3);
    ASSERT_TRUE(Shown("connectionText"));
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Dark(dark);
        EXPECT_EQ(Failures(Named("MenuInterface"), Floor()), std::vector<std::string>{}) << "connecting";
    }
    NetworkReachability::SetMode(NetworkReachability::Mode::Detect);
    WallClock::SetOffset(std::chrono::seconds(0));
}

// The free-coin panel, with the maker's list from a loopback server: the video card and a game's
// card with its price, by day and at night.
TEST_F(ContrastTest, TheFreeCoinPanelReadsByDayAndAtNight) {
    std::signal(SIGPIPE, SIG_IGN);
    LoopbackHttpsServer server;
    HttpClient::SetCaFile(server.CaFile());
    NetworkReachability::SetMode(NetworkReachability::Mode::Online);
    scene["adNetwork"]["fillRate"] = 0.0;
    scene["freeCoins"]["gamesListBaseUrl"] = server.BaseUrl() + "/games/";
    std::ifstream png(std::string(GLEAMIO_SOURCE_DIR) + "/tests/fixtures/images/good.png", std::ios::binary);
    server.Route("/icons/other.png", {200, std::string(std::istreambuf_iterator<char>(png), {}), "image/png"});
    const nlohmann::json game = {{"Name", "Other Game"}, {"IndexNo", 1}, {"Price", 150},
                                 {"IconUrl", server.BaseUrl() + "/icons/other.png"}, {"FileName", "other"},
                                 {"AndroidMarketUrl", "https://store.example/other"}, {"AppleId", ""}, {"Visible", 1},
                                 {"AppleCoin", 1}};
    GamesListDownload numbers(1);
    server.Route("/games/MyGames.json?t" + std::to_string(numbers.NextNumber()),
                 {200, nlohmann::json{{"items", nlohmann::json::array({game})}}.dump()});
    Build();
    Seconds(2.1);
    // The first tap fetches the list (the notice says it is on its way); the next one opens it.
    for (int tap = 0; tap < 2 && !menu().IsFreeCoinPanelShown(); ++tap) {
        menu().ClickFreeCoinPanel();
        for (int i = 0; i < 600 && (!HttpClient::Shared().Idle() || menu().freeCoinPanel().busy()); ++i) {
            HttpClient::Shared().Drain(std::chrono::seconds(20));
            Frames(1);
        }
        Seconds(1.1);
        if (menu().IsInternetConnectionNotificationShown()) Close(MenuUIManager::ExitType::InternetConnectionNotification);
    }
    ASSERT_TRUE(menu().IsFreeCoinPanelShown());
    ASSERT_TRUE(Shown("Other Game"));
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Dark(dark);
        EXPECT_EQ(Failures(Named("freeCoinPanel"), Floor()), std::vector<std::string>{});
    }
    HttpClient::Shared().Drain(std::chrono::seconds(20));
    HttpClient::SetCaFile("");
    NetworkReachability::SetMode(NetworkReachability::Mode::Detect);
}
