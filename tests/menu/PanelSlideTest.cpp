#include "menu/MenuPanelFixture.h"
#include "menu/PanelSlide.h"
#include "platform/ui/Button.h"
#include <functional>

// A panel closed while it is still sliding in: whichever way it goes (a close at once, a slide
// back down, put away by another panel), the blocker that takes presses during slides comes down
// and the panel rests where it belongs, so the menu's buttons answer again.
class PanelSlideTest : public MenuPanelFixture {
protected:
    bool Pressable(const std::string& name) {
        std::string why;
        return WidgetFinder::Clickable(*world->events, *world->canvas, name, why) != nullptr;
    }
};

TEST_F(PanelSlideTest, APanelClosedOnItsWayInLeavesNothingCovered) {
    using Exit = MenuUIManager::ExitType;
    struct Case {
        const char* panel;
        std::function<void(MenuUIManager&)> open, close;
        bool atOnce;  // the close puts it away without a slide
    };
    auto exit = [](Exit e) { return [e](MenuUIManager& m) { m.ClickExitButton(static_cast<int>(e)); }; };
    const Case cases[] = {
        {"settingsPanel", [](MenuUIManager& m) { m.ClickSettingsButton(); }, exit(Exit::SettingsPanel), false},
        {"skinsPanel", [](MenuUIManager& m) { m.ClickSkinsPanel(); }, exit(Exit::SkinsPanel), false},
        {"fontsPanel", [](MenuUIManager& m) { m.ClickFontsPanel(); }, exit(Exit::FontsPanel), false},
        {"spinWheelPanel", [](MenuUIManager& m) { m.ClickSpinWheelPanel(); }, exit(Exit::SpinWheelPanel), false},
        {"earnPanel", [](MenuUIManager& m) { m.ShowEarnPanel(MenuUIManager::EarnType::Coin, 10); }, exit(Exit::EarnCoinPanel), false},
        {"tutorialPanel", [](MenuUIManager& m) { m.ClickTutorialButton(); }, exit(Exit::TutorialPanel), false},
        {"rateUsPanel", [](MenuUIManager& m) { m.ClickCustomRateUsPanel(); }, exit(Exit::RateUsPanel), false},
        {"levelUpPanel",
         [](MenuUIManager& m) {
             PlayerPrefs::SetInt("XP", 1500);
             m.Initialize(true, false);
         },
         exit(Exit::LevelUpPanel), true},
        // A match that starts puts the rating panel away at once.
        {"rateUsPanel", [](MenuUIManager& m) { m.ClickCustomRateUsPanel(); }, [](MenuUIManager& m) { m.HideRateUsPanel(); }, true},
        // The free-coin button of the shop sends the shop down for the wheel.
        {"skinsPanel", [](MenuUIManager& m) { m.ClickSkinsPanel(); }, [](MenuUIManager& m) { m.ClickFreeCoinButton(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Loaded();
        ASSERT_TRUE(Pressable("PlayButton"));
        c.open(menu());
        Seconds(0.1);
        ASSERT_TRUE(Shown(c.panel));
        ASSERT_TRUE(menu().IsPanelSliding());
        // Nothing on the way is pressed past the blocker, its own close button neither.
        EXPECT_FALSE(Pressable(std::string(c.panel) + "/ExitButton"));
        c.close(menu());
        if (c.atOnce) {
            EXPECT_FALSE(Shown(c.panel));
            Frames(1);
            EXPECT_FALSE(menu().IsPanelSliding());
        }
        Seconds(1.1);
        EXPECT_FALSE(menu().IsPanelSliding());
        if (menu().IsSpinWheelPanelShown()) {
            menu().ClickExitButton(static_cast<int>(Exit::SpinWheelPanel));
            Seconds(1.1);
        }
        EXPECT_FALSE(Shown(c.panel));
        EXPECT_EQ(W(c.panel)->anchoredPosition.y, PanelSlide::kHidden.y);
        EXPECT_FALSE(menu().IsBlackPanelShown());
        EXPECT_TRUE(Pressable("PlayButton"));
        world.reset();
    }
}

// The back key goes to the open panel drawn on top: a rating card that opens late over the
// settings closes before them, and the leaderboard page closes as its close button would.
TEST_F(PanelSlideTest, TheBackKeyClosesThePanelDrawnOnTopFirst) {
    Loaded();
    menu().ClickSettingsButton();
    Seconds(1.1);
    menu().ClickCustomRateUsPanel();
    Seconds(1.1);
    ASSERT_TRUE(Shown("settingsPanel"));
    ASSERT_TRUE(Shown("rateUsPanel"));
    ASSERT_TRUE(W("rateUsPanel")->DrawnAbove(*W("settingsPanel")));
    EXPECT_TRUE(menu().Back());
    Seconds(1.1);
    EXPECT_FALSE(Shown("rateUsPanel"));
    EXPECT_TRUE(Shown("settingsPanel"));
    EXPECT_TRUE(menu().Back());
    Seconds(1.1);
    EXPECT_FALSE(Shown("settingsPanel"));
    EXPECT_FALSE(menu().Back());
}
