#include "menu/MenuUIManager.h"
#include "platform/HttpClient.h"
#include "support/GameFixture.h"
#include "support/LoopbackHttpsServer.h"

namespace {

// The consent check at start-up asks the consent server (a local HTTPS server here) and shows the
// consent panel only for a successful answer that says "true".
class ConsentCheckTest : public GameFixture {
protected:
    LoopbackHttpsServer server;
    void SetUp() override {
        GameFixture::SetUp();
        HttpClient::SetCaFile(server.CaFile());
        scene["services"]["consentHost"] = server.BaseUrl();
    }
    void TearDown() override {
        GameFixture::TearDown();
        HttpClient::SetCaFile("");
    }
    // Starts the game with the given consent and network, lets any answer arrive, and says
    // whether the menu was asked for the consent panel.
    bool StartAndAsk(int gdpr, bool online) {
        if (gdpr) PlayerPrefs::SetInt("GDPR", gdpr);
        Build(1, false);
        gm().isNetworkReachable = [online] { return online; };
        // The menu's own value stands until an answer replaces it: start from the opposite of
        // "no panel", so that a check that answers nothing can't pass for one that said no.
        world->menu->isShowGDRP = true;
        world->Start();
        HttpClient::Shared().Drain();
        Frames(2);
        return world->menu->isShowGDRP;
    }
};

TEST_F(ConsentCheckTest, OnlyASuccessfulAnswerSayingTrueAsksForThePanel) {
    struct Case {
        int status;
        const char* body;
        bool asks;
    } cases[] = {
        {200, "{\"is_request_in_eea_or_unknown\":true}", true},
        {200, "{\"is_request_in_eea_or_unknown\":false}", false},
        {500, "{\"is_request_in_eea_or_unknown\":true}", false},  // an error status, however it reads
        {404, "true", false},
        // Only the member itself, as a JSON true, says so.
        {200, "{\"is_request_in_eea_or_unknown\":false,\"comment\":\"untrue\"}", false},
        {200, "{\"is_request_in_eea_or_unknown\":\"true\"}", false},
        {200, "{\"other\":{\"is_request_in_eea_or_unknown\":true}}", false},
        {200, "{\"is_request_in_eea_or_unknown\":true", false},  // cut short
        {200, "true", false},
        {200, "[true]", false},
    };
    for (const Case& c : cases) {
        server.Route("/getconfig/pubvendors", {c.status, c.body});
        EXPECT_EQ(StartAndAsk(0, true), c.asks) << c.status << " " << c.body;
        world.reset();
    }
    EXPECT_EQ(server.Requests().size(), std::size(cases));
}

TEST_F(ConsentCheckTest, GivenConsentNoNetworkOrNoConsentServerMeansNoRequestAndNoPanel) {
    server.Route("/getconfig/pubvendors", {200, "true"});
    EXPECT_FALSE(StartAndAsk(1, true));
    world.reset();
    EXPECT_FALSE(StartAndAsk(0, false));
    world.reset();
    scene["services"]["consentHost"] = "";  // the shipped house ads have none
    EXPECT_FALSE(StartAndAsk(0, true));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ConsentCheckTest, AServerThatCannotBeReachedMeansNoPanel) {
    scene["services"]["consentHost"] = "https://127.0.0.1:1";  // nothing listens there
    EXPECT_FALSE(StartAndAsk(0, true));
}

}  // namespace
