#pragma once
#include "support/GameFixture.h"
#include "support/Widgets.h"
#include "menu/MenuUIManager.h"
#include "platform/Localization.h"
#include "platform/WallClock.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetFinder.h"
#include <string>

// The menu's prize panels through the real scene, with the wall clock held still at chosen local
// times (the daily bonus and the wheel read the device's date and time).
class RewardsFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene["adNetwork"]["fillRate"] = 0.0;
        // The consent was given long ago: no start asks the network for it.
        PlayerPrefs::SetInt("GDPR", 1);
    }
    void TearDown() override {
        WallClock::Release();
        WallClock::SetOffset(std::chrono::seconds(0));
        Localization::SetLanguage("English");
        GameFixture::TearDown();
    }
    // Holds the clock at a local date-time written as the game saves them.
    static void At(const std::string& local) {
        WallClock::TimePoint t;
        ASSERT_TRUE(WallClock::FromText(local, t)) << local;
        WallClock::Hold(t);
    }
    // The game started again on the same saved data (a new run of the program).
    void Restart() {
        world.reset();
        Build();
    }
    MenuUIManager& menu() { return *world->menu; }
};
