#pragma once
#include "support/GameFixture.h"
#include "support/Widgets.h"
#include "menu/MenuUIManager.h"
#include "platform/AddressOpener.h"
#include "platform/Localization.h"
#include "platform/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/WidgetFinder.h"
#include <string>
#include <vector>

// The menu's rating, consent and tutorial panels through the real scene, pressed as a finger
// would; outside pages are recorded instead of opened (and can be made to fail).
class MenuPanelFixture : public GameFixture {
protected:
    std::vector<std::string> opened;   // addresses handed to the browser, in order
    std::vector<std::string> failing;  // addresses whose opening fails

    void SetUp() override {
        GameFixture::SetUp();
        scene["adNetwork"]["fillRate"] = 0.0;
        // Today's daily bonus is collected, so its panel does not come first.
        PlayerPrefs::SetString("LastPlayedTime", WallClock::ToText(WallClock::Now()));
        PlayerPrefs::SetInt("CurrentDayValue", 2);
        AddressOpener::SetHandler([this](const std::string& a) {
            opened.push_back(a);
            for (const auto& f : failing)
                if (f == a) return false;
            return true;
        });
    }
    void TearDown() override {
        AddressOpener::SetHandler(nullptr);
        Localization::SetLanguage("English");
        GameFixture::TearDown();
    }
    // Built and past the loading of the first start.
    void Loaded() {
        Build();
        Seconds(2.05);
    }
    MenuUIManager& menu() { return *world->menu; }
};
