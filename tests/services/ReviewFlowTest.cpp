/*
 * Follows a store review from the game's request to the flag that stops further requests. The
 * simulated store first answers a request, then launches a dialog, and either step can be made to
 * fail through the scene settings. A failure leads to the game's own rating panel, while a
 * finished dialog sets "PopupRated" after a short wait. The last test drives the review service
 * alone, with its time advanced by hand.
 */
#include "menu/MenuUIManager.h"
#include "platform/ReviewService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "support/Widgets.h"

namespace {

class ReviewFlowTest : public GameFixture {
protected:
    // The settings go into the scene before Build, which writes them to the file the world is
    // loaded from. A gtest ASSERT can only stand in a function returning void, so this helper
    // can't return a value.
    void StartReview(const char* requestError, const char* launchError) {
        scene["services"]["reviewRequestError"] = requestError;
        scene["services"]["reviewLaunchError"] = launchError;
        Build();
        Seconds(3);  // the menu has loaded
        ASSERT_FALSE(world->menu->IsRateUsPanelShown());
        gm().RequestAndroidReview();
    }
};

TEST_F(ReviewFlowTest, AFailedRequestOrLaunchOpensTheGamesOwnPanelAndKeepsAsking) {
    // The first pair fails at the request, the second gets past it and fails at the launch. Both
    // must end in the same state.
    for (auto [request, launch] : {std::pair{"network", ""}, std::pair{"", "cancelled"}}) {
        StartReview(request, launch);
        Seconds(6);
        EXPECT_TRUE(world->menu->IsRateUsPanelShown()) << request << launch;
        // The flag still at 0 is what lets the game ask again later.
        EXPECT_EQ(PlayerPrefs::GetInt("PopupRated"), 0);
        EXPECT_FALSE(gm().playReviewInfo.has_value());
        EXPECT_TRUE(world->review->ratings().empty());  // no dialog was shown
        world.reset();
    }
}

TEST_F(ReviewFlowTest, ALaunchedReviewStopsTheRequestsTwoSecondsAfterItEnds) {
    StartReview("", "");
    // The request answers after half a second; the dialog then stays two seconds before the
    // simulated player closes it.
    Seconds(0.6);
    ASSERT_TRUE(world->review->dialogShown());
    ASSERT_TRUE(gm().playReviewInfo.has_value());
    // Time so far is 2.6 s. The dialog opened at about 0.5 s and stays for 2 s, so it has closed
    // at about 2.5 s.
    Seconds(2.0);
    ASSERT_FALSE(world->review->dialogShown());
    EXPECT_FALSE(gm().playReviewInfo.has_value());
    // Now at 4.4 s, just short of the two seconds after closing (about 4.5 s), so the flag must
    // still be 0. The next 0.3 s passes that point.
    Seconds(1.8);
    EXPECT_EQ(PlayerPrefs::GetInt("PopupRated"), 0);
    Seconds(0.3);
    EXPECT_EQ(PlayerPrefs::GetInt("PopupRated"), 1);
    EXPECT_FALSE(world->menu->IsRateUsPanelShown());
    // A dialog closed by the simulated player leaves a rating of 0, meaning no star was chosen.
    EXPECT_EQ(world->review->ratings(), std::vector<int>{0});
}

TEST_F(ReviewFlowTest, TheDialogShowsStarsAndNotNowAndAStarClosesIt) {
    // Must be set before StartReview builds the world. 600 s is far longer than this test runs, so
    // only the star press can close the dialog.
    scene["services"]["reviewAutoClose"] = 600;  // the player answers, not the clock
    StartReview("", "");
    Seconds(0.6);
    Widget* dialog = FindWidget(*world->canvas, "ReviewDialog");
    ASSERT_TRUE(dialog && dialog->activeSelf());
    auto* notNow = FindWidget<Button>(*dialog, "NotNowButton");
    ASSERT_TRUE(notNow);
    EXPECT_EQ(FindWidget<Text>(*notNow, "Text")->text, "Not now");
    auto* star = FindWidget<Button>(*dialog, "StarButton/5");
    ASSERT_TRUE(star);
    Seconds(5);
    EXPECT_TRUE(dialog->activeSelf());  // it waits for the player
    star->onClick();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(world->review->ratings(), std::vector<int>{5});
    Seconds(2.1);
    EXPECT_EQ(PlayerPrefs::GetInt("PopupRated"), 1);
}

TEST(ReviewServiceTest, ATokenLaunchesOnceAndAPersonsStarsAreKept) {
    ReviewService::Settings s;
    s.requestDelay = 0.f;
    // A negative time turns automatic closing off, which the 100 s tick below relies on.
    s.autoCloseAfter = -1.f;  // a person closes it
    ReviewService review(s);
    std::vector<ReviewService::Outcome> got;
    review.RequestReviewFlow([&](const ReviewService::Outcome& o) { got.push_back(o); });
    // The answer is delivered from Tick, so even with no delay a tick is needed before the token
    // can be read.
    review.Tick(0.f);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0].ok);
    const int64_t token = got[0].token;
    review.LaunchReviewFlow(token, [&](const ReviewService::Outcome& o) { got.push_back(o); });
    review.Tick(100.f);
    EXPECT_TRUE(review.dialogShown());  // it waits for the person
    review.Close(4);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].ok);
    // The token was used up by the first launch. This second launch must report a failure, open no
    // dialog and leave the ratings at the single 4.
    review.LaunchReviewFlow(token, [&](const ReviewService::Outcome& o) { got.push_back(o); });
    review.Tick(0.f);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[2].ok);
    EXPECT_FALSE(review.dialogShown());
    EXPECT_EQ(review.ratings(), std::vector<int>{4});
}

}  // namespace
