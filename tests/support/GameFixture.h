#pragma once
#include "app/GameWorld.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetFinder.h"
#include "support/Widgets.h"
#include "platform/WallClock.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

// A headless game scene for one test: the real data files (with optional changes), a fresh
// preference folder on disk, and a manual clock.
class GameFixture : public ::testing::Test {
protected:
    std::filesystem::path tmp;
    std::unique_ptr<GameWorld> world;
    nlohmann::json scene, catalogue;

    void SetUp() override {
        Log::SetQuiet(true);
        Log::Clear();
        std::random_device rd;
        tmp = std::filesystem::temp_directory_path() /
              ("gleamio-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(tmp / "data");
        std::filesystem::create_directories(tmp / "prefs");
        scene = Read(std::string(GLEAMIO_SOURCE_DIR) + "/data/scene.json");
        catalogue = Read(std::string(GLEAMIO_SOURCE_DIR) + "/data/catalogue.json");
        ASSERT_TRUE(PlayerPrefs::Open((tmp / "prefs").string()));
        // Today's daily bonus is already collected, so the menu opens as a returning player's does
        // (the daily bonus's own tests start without it).
        PlayerPrefs::SetString("LastPlayedTime", WallClock::ToText(WallClock::Now()));
    }
    void TearDown() override {
        world.reset();
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
    }
    static nlohmann::json Read(const std::string& path) {
        std::ifstream in(path);
        return nlohmann::json::parse(in, nullptr, true, true);
    }
    // Builds the scene from the (possibly changed) data and runs the start-up order.
    GameWorld& Build(uint64_t seed = 1, bool start = true) {
        std::ofstream(tmp / "data/scene.json") << scene.dump(2);
        std::ofstream(tmp / "data/catalogue.json") << catalogue.dump(2);
        std::filesystem::copy_file(std::string(GLEAMIO_SOURCE_DIR) + "/data/nicknames.txt", tmp / "data/nicknames.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        world = std::make_unique<GameWorld>((tmp / "data").string(), seed);
        if (start) world->Start();
        return *world;
    }
    GameManager& gm() { return *world->gameManager; }
    PlayerController& local() { return *world->gameManager->playerInGame; }
    void StartMatch(GameMode mode) {
        gm().newGameModeMenu = mode;
        gm().StartGame();
    }
    // Runs whole frames of 1/60 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Leaves the result the way the end-of-match panel does.
    void LeaveResult() { gm().currentGameState = GameState::Menu; }

    // --- The interface as a player meets it ---
    // The widget a script would name (its name or the end of its path), or null.
    template <class T = Widget>
    T* W(const std::string& name) {
        return FindWidget<T>(*world->canvas, name);
    }
    bool Shown(const std::string& name) {
        Widget* w = W(name);
        return w && w->activeInHierarchy();
    }
    std::string TextOf(const std::string& name) {
        Text* t = W<Text>(name);
        return t ? t->text : "<no " + name + ">";
    }
    // A finger's tap on a widget, refused for the reasons a player's would be.
    ::testing::AssertionResult Tap(const std::string& name) {
        std::string why;
        Widget* w = WidgetFinder::Clickable(*world->events, *world->canvas, name, why);
        if (!w) return ::testing::AssertionFailure() << name << ": " << why;
        const Widget::Rect r = w->canvasRect();
        const Vector2 at = world->canvas->CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
        world->events->PointerDown(2, at);
        world->events->PointerUp(2, at);
        return ::testing::AssertionSuccess();
    }
};
