#include "menu/MenuPanelFixture.h"
#include "cells/PlayerController.h"
#include "platform/ReviewService.h"

// Asking for a rating after a good match: the store's review dialog, the game's own panel when
// that dialog fails, and how the player's answer ends (or doesn't end) the asking.
class RateUsPanelTest : public MenuPanelFixture {
protected:
    static constexpr const char* kStore = "https://store.example/gleamio";
    static constexpr const char* kFallback = "https://store.example/fallback";
    void SetUp() override {
        MenuPanelFixture::SetUp();
        scene["links"]["googlePlayStoreUrl"] = kStore;
        scene["links"]["androidURL"] = kFallback;
        // No level is gained by a match unless a test asks for one.
        scene["match"]["levelXPValues"] = {0, 100000000, 200000000};
    }
    ReviewService& review() { return *world->review; }
    // A match the rating rule counts: over a minute alive and a score above 1000, then back to
    // the menu through the end-of-match panel.
    void QualifyingMatch() {
        ASSERT_EQ(gm().currentGameState, GameState::Menu);
        StartMatch(GameMode::FFA);
        Seconds(0.2);
        local().timeAlive = 61.f;
        local().EatFood(1500);
        local().TakingDamage(nullptr);
        Seconds(5);
        ASSERT_TRUE(Tap("PlayerStatisticPanelExitButton/0"));
    }
};

TEST_F(RateUsPanelTest, AQualifyingMatchWithALevelUpShowsTheLevelUpFirstAndAsksAtTheNextReturn) {
    scene["match"]["levelXPValues"] = {0, 1, 100000000};
    Loaded();
    QualifyingMatch();
    // The return gains a level: that return belongs to the level-up, the request stays due.
    EXPECT_GT(gm().GetPlayerLevel(), 0);
    EXPECT_TRUE(menu().isShowRateUsPanel);
    EXPECT_EQ(review().requests(), 0);
    // The level-up card closes and refreshes the menu with no new level: now the request comes.
    Seconds(3);
    gm().lastPlayerLevel = gm().GetPlayerLevel();
    menu().Initialize(true, true);
    EXPECT_EQ(review().requests(), 1);
    EXPECT_FALSE(menu().isShowRateUsPanel);
}

TEST_F(RateUsPanelTest, AFailedReviewOpensTheCustomPanelWhoseCloseButtonAloneEndsTheAsking) {
    struct Case {
        const char* press;
        int popupRated;                       // after the press
        std::vector<std::string> opened;      // addresses the press opened
        bool storeFails;
        bool askedAgain;                      // the next qualifying match asks again
    };
    const Case cases[] = {
        {"rateUsPanel/ExitButton", 1, {}, false, false},
        {"RateStarButton/5", 0, {kStore}, false, true},
        {"RateStarButton/4", 0, {kStore, kFallback}, true, true},  // the store page fails: its plain address
        {"RateStarButton/2", 0, {}, false, true},
        {"RateUsButton", 0, {kStore}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        scene["services"]["reviewRequestError"] = "service unavailable";
        if (c.storeFails) failing = {kStore};
        Loaded();
        QualifyingMatch();
        EXPECT_EQ(review().requests(), 1);
        EXPECT_FALSE(menu().isShowRateUsPanel);
        Seconds(1.7);  // the request fails, the panel slides in
        ASSERT_TRUE(menu().IsRateUsPanelShown());
        EXPECT_EQ(PlayerPrefs::GetInt("PopupRated"), 0);
        opened.clear();
        ASSERT_TRUE(Tap(c.press));
        Seconds(1.1);
        EXPECT_EQ(PlayerPrefs::GetInt("PopupRated"), c.popupRated);
        EXPECT_EQ(opened, c.opened);
        // Stars close the panel; the rate button leaves it open.
        EXPECT_EQ(menu().IsRateUsPanelShown(), std::string(c.press) == "RateUsButton");
        if (menu().IsRateUsPanelShown()) menu().ClickRateStarButton(false);
        Seconds(1.1);
        QualifyingMatch();
        EXPECT_EQ(review().requests(), c.askedAgain ? 2 : 1);
        world.reset();
        failing.clear();
        PlayerPrefs::SetInt("PopupRated", 0);
    }
}

TEST_F(RateUsPanelTest, AMatchStartedUnderTheOpenCustomPanelBringsTheRequestBackAfterIt) {
    scene["services"]["reviewRequestError"] = "service unavailable";
    Loaded();
    QualifyingMatch();
    Seconds(0.6);  // the request fails, the panel slides in
    ASSERT_TRUE(menu().IsRateUsPanelShown());
    // A match starts while the panel is still up (as the autoplay or a test may do).
    StartMatch(GameMode::FFA);
    EXPECT_FALSE(menu().IsRateUsPanelShown());
    EXPECT_FALSE(menu().IsBlackPanelShown());
    EXPECT_TRUE(menu().isShowRateUsPanel);
    // That match is a short one, yet the request comes back with the return to the menu.
    Seconds(0.5);
    local().TakingDamage(nullptr);
    Seconds(5);
    ASSERT_TRUE(Tap("PlayerStatisticPanelExitButton/0"));
    EXPECT_EQ(review().requests(), 2);
}
