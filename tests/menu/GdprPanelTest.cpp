/*
 * Checks when the consent card of a first start appears, what it holds back and when its answer is
 * saved. The consent check is a real HTTPS request to a loopback server, so Start first drains the
 * HTTP client to have the reply in, then steps the game to 1.9 seconds of a loading that ends at
 * about two. The further 0.15 seconds in the tests carry it over that edge. PlayerPrefs outlive
 * world.reset(), which lets one test play several starts in a row.
 */
#include "menu/MenuPanelFixture.h"
#include "platform/GameServices.h"
#include "platform/HttpClient.h"
#include "support/LoopbackHttpsServer.h"

// The consent card of a first start, fed by a real consent check against a local HTTPS server.
class GdprPanelTest : public MenuPanelFixture {
protected:
    LoopbackHttpsServer server;
    static constexpr const char* kPath = "/getconfig/pubvendors";
    void SetUp() override {
        MenuPanelFixture::SetUp();
        // Set through a static call, so it outlasts the test unless TearDown puts it back.
        HttpClient::SetCaFile(server.CaFile());
        server.Route(kPath, {200, R"({"is_request_in_eea_or_unknown":true})"});
        scene["services"]["consentHost"] = server.BaseUrl();
        scene["links"]["termsURL"] = "https://gleam.example/terms";
        scene["links"]["privacyURL"] = "https://gleam.example/privacy";
    }
    void TearDown() override {
        // Drained first, while the server is alive and its CA file still in force, so a request
        // under way can finish before the rest is taken down.
        HttpClient::Shared().Drain(std::chrono::seconds(20));
        HttpClient::SetCaFile("");
        MenuPanelFixture::TearDown();
    }
    // A start of the game: the consent check's answer is in before the loading ends.
    void Start(bool online = true) {
        Build(1, false);
        // Set between Build and Start, so the answer is in place before the consent check can ask
        // for it. The lambda copies the flag because it is called after this method has returned.
        gm().isNetworkReachable = [online] { return online; };
        world->Start();
        HttpClient::Shared().Drain(std::chrono::seconds(20));
        Seconds(1.9);
    }
    bool SigningIn() { return world->gameServices->active(); }
};

TEST_F(GdprPanelTest, TheCardEndsTheFirstLoadingAndOnlyAcceptingClosesIt) {
    Start();
    // The reply is known at 1.9 seconds, but the card is held until the loading ends.
    EXPECT_TRUE(menu().isShowGDRP);
    EXPECT_FALSE(menu().IsGdprPanelShown());
    Seconds(0.15);
    ASSERT_TRUE(menu().IsGdprPanelShown());
    EXPECT_FALSE(SigningIn());  // the sign-in waits for the answer
    // Nothing behind it can be pressed, and back does not close it.
    EXPECT_FALSE(Tap("PlayButton"));
    // True means the press was used up, although it closed nothing.
    EXPECT_TRUE(menu().Back());
    EXPECT_TRUE(menu().IsGdprPanelShown());
    // The links open their pages and leave it up.
    ASSERT_TRUE(Tap("TermsButton"));
    ASSERT_TRUE(Tap("PrivacyButton"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://gleam.example/terms", "https://gleam.example/privacy"}));
    EXPECT_TRUE(menu().IsGdprPanelShown());

    ASSERT_TRUE(Tap("GDPRAcceptButton"));
    EXPECT_FALSE(menu().IsGdprPanelShown());
    EXPECT_TRUE(SigningIn());
    EXPECT_TRUE(Tap("PlayButton"));
    // The consent is kept two seconds after the press.
    Seconds(1.9);
    EXPECT_EQ(PlayerPrefs::GetInt("GDPR"), 0);
    Seconds(0.15);
    EXPECT_EQ(PlayerPrefs::GetInt("GDPR"), 1);
}

TEST_F(GdprPanelTest, QuittingWithinTwoSecondsOfAcceptingAsksAgainAtTheNextStart) {
    Start();
    Seconds(0.15);
    ASSERT_TRUE(Tap("GDPRAcceptButton"));
    // Short of the two seconds, so closing the game drops the save that was still waiting.
    Seconds(1.5);
    world.reset();  // the game is closed
    EXPECT_EQ(PlayerPrefs::GetInt("GDPR"), 0);

    Start();
    // One request for each start so far, since no consent was saved.
    EXPECT_EQ(server.Requests().size(), 2u);
    Seconds(0.15);
    ASSERT_TRUE(menu().IsGdprPanelShown());
    ASSERT_TRUE(Tap("GDPRAcceptButton"));
    Seconds(2.05);
    world.reset();
    EXPECT_EQ(PlayerPrefs::GetInt("GDPR"), 1);

    // Given once, the consent is never asked for again.
    Start();
    Seconds(0.15);
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_FALSE(menu().IsGdprPanelShown());
    EXPECT_TRUE(SigningIn());
}

TEST_F(GdprPanelTest, WithoutACardTheSignInStartsAsTheLoadingEnds) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        bool online;
    };
    const Case cases[] = {
        {"consent not needed", 200, R"({"is_request_in_eea_or_unknown":false})", true},
        {"server error", 500, "true", true},
        {"offline", 200, "true", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server's list grows over all the cases, so each case compares with its own starting
        // count.
        const size_t asked = server.Requests().size();
        server.Route(kPath, {c.status, c.body});
        Start(c.online);
        EXPECT_FALSE(SigningIn());
        Seconds(0.15);
        EXPECT_FALSE(menu().IsGdprPanelShown());
        EXPECT_TRUE(SigningIn());
        EXPECT_TRUE(Tap("PlayButton"));
        EXPECT_EQ(server.Requests().size(), asked + (c.online ? 1 : 0));
        world.reset();
    }
}

TEST_F(GdprPanelTest, TheMenusSpecialSkinEffectRestsWhileTheCardIsUp) {
    // Saved before Start, as the effect is expected to run already during the loading.
    PlayerPrefs::SetString("UsedSkin", "SkinSpecial1");
    Start();
    ASSERT_NE(W("skinsButton/skinsSpecialParticle"), nullptr);
    EXPECT_TRUE(W("skinsButton/skinsSpecialParticle")->activeSelf());
    Seconds(0.15);
    ASSERT_TRUE(menu().IsGdprPanelShown());
    EXPECT_FALSE(W("skinsButton/skinsSpecialParticle")->activeSelf());
    // A second look, in case the menu turns the effect on again under the card.
    Seconds(1);
    EXPECT_FALSE(W("skinsButton/skinsSpecialParticle")->activeSelf());
    ASSERT_TRUE(Tap("GDPRAcceptButton"));
    Seconds(0.3);
    EXPECT_TRUE(Shown("SkinsPanelButton"));
    EXPECT_TRUE(W("skinsButton/skinsSpecialParticle")->activeSelf());
}
