#include "platform/AdNetwork.h"
#include "platform/Input.h"
#include "platform/InterstitialAd.h"
#include "platform/Random.h"
#include "platform/RewardedAd.h"
#include "platform/Time.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The local ad network on its own, on a manual clock: what it answers, when, and what a shown ad
// does to the game's clock and keys.
class AdNetworkTest : public ::testing::Test {
protected:
    Time time;
    AdNetwork::Settings settings;
    std::unique_ptr<AdNetwork> network;
    std::vector<std::string> events;  // in the order they reached the game

    void SetUp() override {
        settings.initializationDelay = 0.5f;
        settings.loadDelay = 1.f;
        settings.fillRate = 1.f;
        settings.adapters = {{"AppLovin", true}, {"MetaAudienceNetwork", false}};
        settings.interstitialLength = 8.f;
        settings.interstitialCloseAfter = 5.f;
        settings.rewardedLength = 15.f;
        settings.rewardedSkipAfter = 5.f;
    }
    void TearDown() override { Input::Reset(); }
    AdNetwork& Make(uint64_t seed = 1) {
        network = std::make_unique<AdNetwork>(time, settings, seed);
        return *network;
    }
    // Frames of 1/60 s: the game's clock, then the network's tick, as the game world runs them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            time.BeginFrame(1.0 / 60.0);
            network->Tick(1.f / 60.f);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    template <class Ad>
    std::unique_ptr<Ad> Watched(const std::string& name) {
        auto ad = std::make_unique<Ad>(*network, name);
        ad->OnAdLoaded = [this, name] { events.push_back(name + " loaded"); };
        ad->OnAdFailedToLoad = [this, name] { events.push_back(name + " no fill"); };
        ad->OnAdFailedToShow = [this, name] { events.push_back(name + " failed to show"); };
        ad->OnAdClosed = [this, name] { events.push_back(name + " closed"); };
        if constexpr (std::is_same_v<Ad, RewardedAd>) ad->OnUserEarnedReward = [this, name] { events.push_back(name + " reward"); };
        return ad;
    }
};

TEST_F(AdNetworkTest, InitializationReportsTheAdaptersAfterItsDelayAtAFrameBoundary) {
    Make();
    std::vector<AdapterStatus> got;
    int calls = 0;
    network->Initialize([&](const std::vector<AdapterStatus>& a) {
        got = a;
        ++calls;
    });
    EXPECT_EQ(calls, 0) << "never inside the call";
    Seconds(0.4);
    EXPECT_EQ(calls, 0);
    Seconds(0.2);
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "AppLovin");
    EXPECT_TRUE(got[0].ready);
    EXPECT_EQ(got[1].name, "MetaAudienceNetwork");
    EXPECT_FALSE(got[1].ready);
    Seconds(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdNetworkTest, ALoadTakesItsDelayAndFillsAsTheRateSays) {
    struct Case { float fill; bool loaded; const char* event; } cases[] = {{1.f, true, "i loaded"}, {0.f, false, "i no fill"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        events.clear();
        Make();
        network->SetFillRate(c.fill);
        auto ad = Watched<InterstitialAd>("i");
        ad->LoadAd(AdRequest{});
        Seconds(0.9);
        EXPECT_FALSE(ad->IsLoaded());
        EXPECT_TRUE(events.empty());
        Seconds(0.2);
        EXPECT_EQ(ad->IsLoaded(), c.loaded);
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        EXPECT_EQ(network->stats().requests.interstitial, 1);
        EXPECT_EQ(network->stats().fills.interstitial, c.loaded ? 1 : 0);
    }
}

// The fills come from a stream of the network's own: the same seed gives the same fills, and the
// game's random draws are where they would be without any ad.
TEST_F(AdNetworkTest, FillsRepeatWithTheSeedAndLeaveTheGamesDrawsAlone) {
    settings.loadDelay = 0.f;
    auto pattern = [this](uint64_t seed) {
        Make(seed);
        network->SetFillRate(0.5f);
        std::string p;
        for (int i = 0; i < 64; ++i) {
            auto ad = std::make_unique<RewardedAd>(*network, "r");
            ad->LoadAd(AdRequest{});
            Frames(1);
            p += ad->IsLoaded() ? '1' : '0';
        }
        return p;
    };
    Random::InitState(99);
    const uint32_t first = Random::NextU32();
    Random::InitState(99);
    const std::string a = pattern(7), again = pattern(7), other = pattern(8);
    EXPECT_EQ(Random::NextU32(), first);
    EXPECT_EQ(a, again);
    EXPECT_NE(a, other);
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

TEST_F(AdNetworkTest, AShownAdPausesTheGameAndKeepsItsKeysUntilItCloses) {
    Make();
    time.timeScale = 0.5f;
    auto ad = Watched<InterstitialAd>("i");
    ad->LoadAd(AdRequest{});
    Seconds(1.1);
    ASSERT_TRUE(ad->IsLoaded());
    Input::SetKey(Input::Key::Boost, true);
    ad->Show();
    EXPECT_TRUE(network->IsShowing());
    EXPECT_EQ(time.timeScale, 0.f);
    EXPECT_FALSE(ad->IsLoaded()) << "an ad shows once";
    EXPECT_FALSE(Input::GetKey(Input::Key::Boost));
    EXPECT_FALSE(Input::GetKeyDown(Input::Key::Boost));
    const double gameTime = time.time();
    Seconds(4);
    EXPECT_EQ(time.time(), gameTime) << "the game stands still behind the ad";
    network->CloseShownAd();  // before its close delay: refused
    EXPECT_TRUE(network->IsShowing());
    Seconds(1.1);
    network->CloseShownAd();
    EXPECT_FALSE(network->IsShowing());
    EXPECT_EQ(time.timeScale, 0.5f);
    EXPECT_TRUE(Input::GetKey(Input::Key::Boost));
    EXPECT_TRUE(events.back() != "i closed") << "the closed event waits for the frame boundary";
    Frames(1);
    EXPECT_EQ(events.back(), "i closed");
    EXPECT_EQ(network->stats().shows.interstitial, 1);
    EXPECT_EQ(network->stats().closes.interstitial, 1);
}

// How a rewarded ad ends: watched to its end it pays, then closes; closed as early as it allows it
// pays nothing; a person closes it when they like, the reward having come at the video's end.
TEST_F(AdNetworkTest, ARewardedAdPaysOnlyWhenWatchedToItsEnd) {
    struct Case {
        AdNetwork::Viewer viewer;
        double closedAfter;  // seconds on screen
        std::vector<std::string> events;
    } cases[] = {
        {AdNetwork::Viewer::WatchFull, 15.0, {"r loaded", "r reward", "r closed"}},
        {AdNetwork::Viewer::CloseEarly, 5.0, {"r loaded", "r closed"}},
        {AdNetwork::Viewer::Person, 20.0, {"r loaded", "r reward", "r closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.viewer));
        events.clear();
        Make();
        auto ad = Watched<RewardedAd>("r");
        ad->LoadAd(AdRequest{});
        Seconds(1.1);
        network->WatchNext(c.viewer);
        ad->Show();
        double shown = 0.0;
        while (network->IsShowing() && shown < 30.0) {
            if (c.viewer == AdNetwork::Viewer::Person && shown >= 20.0 - 1e-9) network->CloseShownAd();
            Frames(1);
            shown += 1.0 / 60.0;
        }
        EXPECT_NEAR(shown, c.closedAfter, 1.5 / 60.0);
        Frames(1);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(network->stats().rewards.rewarded, c.events.size() == 3 ? 1 : 0);
    }
}

TEST_F(AdNetworkTest, WatchNextHoldsForOneAdThenTheDefaultComesBack) {
    settings.loadDelay = 0.f;
    Make();
    network->WatchNext(AdNetwork::Viewer::CloseEarly);
    for (double expected : {5.0, 15.0}) {
        auto ad = std::make_unique<RewardedAd>(*network, "r");
        ad->LoadAd(AdRequest{});
        Frames(1);
        ad->Show();
        double shown = 0.0;
        while (network->IsShowing() && shown < 30.0) {
            Frames(1);
            shown += 1.0 / 60.0;
        }
        EXPECT_NEAR(shown, expected, 1.5 / 60.0);
    }
}

TEST_F(AdNetworkTest, AnAdThatCannotShowSaysSoAtTheNextFrame) {
    Make();
    auto notLoaded = Watched<RewardedAd>("a");
    notLoaded->Show();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(network->IsShowing());
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"a failed to show"});
    // One at a time: a second ad cannot take the screen from the first.
    auto first = Watched<InterstitialAd>("i");
    auto second = Watched<RewardedAd>("r");
    first->LoadAd(AdRequest{});
    second->LoadAd(AdRequest{});
    Seconds(1.1);
    first->Show();
    second->Show();
    Frames(1);
    EXPECT_EQ(events.back(), "r failed to show");
    EXPECT_TRUE(second->IsLoaded());
    EXPECT_EQ(network->stats().failedToShow.rewarded, 2);
}

// A handler may replace the ad it belongs to (the game asks for the next ad from the closed
// event), and a destroyed ad's pending events are dropped, even when it is destroyed on screen.
TEST_F(AdNetworkTest, AHandlerMayReplaceItsOwnAdAndADestroyedAdIsSilent) {
    settings.loadDelay = 0.f;
    Make();
    std::unique_ptr<InterstitialAd> ad = Watched<InterstitialAd>("old");
    ad->OnAdClosed = [&] {
        events.push_back("old closed");
        ad = Watched<InterstitialAd>("new");
        ad->LoadAd(AdRequest{});
    };
    ad->LoadAd(AdRequest{});
    Frames(1);
    ad->Show();
    Seconds(8.1);
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"old loaded", "old closed", "new loaded"}));
    ad->Show();
    EXPECT_EQ(time.timeScale, 0.f);
    ad.reset();
    EXPECT_FALSE(network->IsShowing());
    EXPECT_EQ(time.timeScale, 1.f);
    EXPECT_FALSE(Input::gameBlocked());
    Frames(2);
    EXPECT_EQ(events.back(), "new loaded");
}
