/*
 * Checks how the game deals with its outside services by running the whole game headless. Each
 * test edits the scene's JSON where it needs to, builds a world from it, lets frames pass and then
 * reads the service objects, the preferences or the log. Edits must come before Build, which
 * writes the JSON to disk and starts the world from that copy; later changes go to the live
 * service, as SetSignInFails does.
 */
#include "platform/AppBackend.h"
#include "platform/GameServices.h"
#include "platform/PushService.h"
#include "platform/SocialSdk.h"
#include "menu/MenuUIManager.h"
#include "support/GameFixture.h"

namespace {

class ServiceStartupTest : public GameFixture {};

TEST_F(ServiceStartupTest, TheServicesStartWithTheirSettingsAndFailuresAreOnlyLogged) {
    struct Case {
        const char* backend;
        bool socialFails;
    } cases[] = {{"Available", false}, {"UnavailableUpdating", true}};
    for (const Case& c : cases) {
        scene["services"]["appBackendStatus"] = c.backend;
        scene["services"]["socialInitFails"] = c.socialFails;
        // Cleared for each round, so the searches below see the lines of this start alone.
        Log::Clear();
        Build();
        world->appBackend->Wait();
        Frames(1);
        const bool available = std::string(c.backend) == "Available";
        EXPECT_EQ(gm().app.load() != nullptr, available) << c.backend;
        // The comparison works both ways: the line must be there in the failing round and absent
        // in the other.
        EXPECT_EQ(Log::Captured().find("Could not resolve all Firebase dependencies: UnavailableUpdating") !=
                      std::string::npos,
                  !available);
        EXPECT_EQ(world->social->IsInitialized(), !c.socialFails);
        EXPECT_EQ(world->social->activations(), c.socialFails ? 0 : 1);
        EXPECT_EQ(Log::Captured().find("Failed to Initialize the Facebook SDK") != std::string::npos, c.socialFails);
        // The push service is held to the same values in both rounds, so a failing backend or
        // social SDK must not hold it back.
        const PushService& push = *world->push;
        EXPECT_TRUE(push.started());
        EXPECT_EQ(push.appId(), scene["services"]["pushAppId"].get<std::string>());
        EXPECT_EQ(push.settings(), (std::map<std::string, bool>{{"kOSSettingsAutoPrompt", false},
                                                                {"kOSSettingsInAppLaunchURL", false}}));
        EXPECT_EQ(push.inFocusDisplay(), PushService::InFocusDisplay::Notification);
        // Build makes the new world before it lets go of the old one, so without this reset two
        // worlds would exist at once in the second round.
        world.reset();
    }
}

TEST_F(ServiceStartupTest, TheSocialScreenPausesTheGameWhileItCoversIt) {
    Build();
    Frames(1);
    world->social->ShowOwnScreen(true);
    // No frame runs in between: the pause must take effect within the call itself.
    EXPECT_EQ(world->scene->time.timeScale, 0.f);
    world->social->ShowOwnScreen(false);
    EXPECT_EQ(world->scene->time.timeScale, 1.f);
}

TEST_F(ServiceStartupTest, HighScoresReachTheLeaderboardOnlyWhenSignedIn) {
    scene["services"]["signInFails"] = true;
    Build();
    Seconds(3);  // the menu's loading ends with the sign-in, which fails
    EXPECT_FALSE(world->gameServices->IsAuthenticated());
    StartMatch(GameMode::FFA);
    gm().ReportHighScore(900);
    EXPECT_EQ(PlayerPrefs::GetInt("FFAGameModeHighScore"), 900);
    EXPECT_TRUE(world->gameServices->TopScores(gm().ffaModeLeaderboardIDAndroid).empty());
    // The 900 kept in the preferences is now the score to beat, so after signing in the same score
    // changes nothing and 1500 becomes the single entry.
    world->gameServices->SetSignInFails(false);
    gm().InitGooglePlayGames();
    Frames(1);
    ASSERT_TRUE(world->gameServices->IsAuthenticated());
    gm().ReportHighScore(900);  // not better: nothing
    gm().ReportHighScore(1500);
    const auto top = world->gameServices->TopScores(gm().ffaModeLeaderboardIDAndroid);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].score, 1500);
}

TEST_F(ServiceStartupTest, SignedOutTheLeaderboardButtonSignsInAndThenOpensThePage) {
    scene["services"]["signInFails"] = true;
    Build();
    Seconds(3);
    MenuUIManager& menu = *world->menu;
    menu.ClickLeaderBoardButton();
    Seconds(1);
    EXPECT_FALSE(menu.IsLeaderboardShown());  // the failed sign-in leaves the player out
    world->gameServices->SetSignInFails(false);
    menu.ClickLeaderBoardButton();
    Seconds(1);
    EXPECT_TRUE(world->gameServices->IsAuthenticated());
    EXPECT_FALSE(menu.IsLeaderboardShown());  // this press only signed in
    menu.ClickLeaderBoardButton();
    Seconds(1);
    EXPECT_TRUE(menu.IsLeaderboardShown());
    // The back key closes the page as its close button does.
    EXPECT_TRUE(menu.Back());
    // At 1/60 s a frame this is 66 frames, time for the page to finish closing.
    Seconds(1.1);
    EXPECT_FALSE(menu.IsLeaderboardShown());
}

}  // namespace
