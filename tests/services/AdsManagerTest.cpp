#include "support/GameFixture.h"
#include "app/RunRecorder.h"
#include "hud/InGameUIManager.h"
#include "menu/MenuUIManager.h"
#include "platform/AdNetwork.h"
#include "platform/AdOverlay.h"
#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/WidgetFinder.h"
#include "services/AdsManager.h"
#include "support/Widgets.h"
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

// The ad flows through the real scene and the local ad network, whose fill, delay and viewer are
// the only outside inputs: the interstitial cadence, the rewarded readiness and its hold-off, the
// reward routing, and what a shown ad does to the game.
class AdsManagerTest : public GameFixture {
protected:
    void Match(float fill = 1.f, bool removeAds = false) {
        scene["match"]["playerCount"] = 8;
        scene["farm"]["foodCount"] = 0;
        scene["ads"]["adsShowRange"] = 3;
        scene["ads"]["isShowLog"] = true;
        scene["adNetwork"]["fillRate"] = fill;
        scene["adNetwork"]["initializationDelay"] = 0.1;
        scene["adNetwork"]["loadDelay"] = 0.5;
        if (removeAds) PlayerPrefs::SetInt("RemoveAds", 1);
        Build();
        StartMatch(GameMode::FFA);
        gm().isFreezeAI = true;
        Seconds(1);  // the network is up and the first ads are loaded
    }
    AdsManager& ads() { return *world->ads; }
    InGameUIManager& ui() { return *world->inGameUI; }
    AdNetwork& net() { return *world->adNetwork; }
    const AdNetwork::Stats& stats() { return net().stats(); }
    // Runs frames while an ad is on screen (at most a minute), then one more for its events.
    void PlayOut() {
        for (int f = 0; f < 3600 && net().IsShowing(); ++f) Frames(1);
        Frames(1);
    }
    int Rewards(AdsManager::VideoAdType t) { return world->recorder->stats().adRewards[static_cast<int>(t)]; }
    bool Press(const std::string& name) {
        auto* b = FindWidget<Button>(*world->canvas, name);
        if (!b || !b->activeInHierarchy()) return false;
        const Widget::Rect r = b->canvasRect();
        const Vector2 at = world->canvas->CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
        world->events->PointerDown(2, at);
        world->events->PointerUp(2, at);
        return true;
    }
};

// The end-of-match interstitial: every adsShowRange-th short match, after every long one, and a
// due one that was not loaded keeps the counter where it is, so the next short match tries again.
TEST_F(AdsManagerTest, EndOfMatchInterstitialsFollowTheCadence) {
    struct Step { bool longMatch; float fill; bool shown; int remainingAfter; };
    struct Case { const char* name; float startFill; std::vector<Step> steps; } cases[] = {
        {"short matches", 1, {{false, 1, false, 2}, {false, 1, false, 1}, {false, 1, true, 3}, {false, 1, false, 2},
                           {false, 1, false, 1}, {false, 1, true, 3}, {false, 1, false, 2}, {false, 1, false, 1},
                           {false, 1, true, 3}}},
        {"a 45 s match resets", 1, {{false, 1, false, 2}, {true, 1, true, 3}, {false, 1, false, 2}, {false, 1, false, 1},
                                 {false, 1, true, 3}}},
        // Due at the third match but not loaded, and again at the fourth: the fifth shows it.
        {"not loaded when due", 0, {{false, 0, false, 2}, {false, 0, false, 1}, {false, 0, false, 0},
                                    {false, 0, false, -1}, {false, 1, true, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match(c.startFill);
        int shows = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            net().SetFillRate(s.fill);
            Seconds(1);  // a reload asked for at the last match has come back by now
            ads().CheckAdProperties(s.longMatch);
            EXPECT_EQ(net().IsShowing(), s.shown);
            EXPECT_EQ(ads().isShowingInterstitialEnd, s.shown) << "the end of the match waits only for a shown ad";
            EXPECT_EQ(ads().remainingToShowAds, s.remainingAfter);
            PlayOut();
            EXPECT_FALSE(ads().isShowingInterstitialEnd);
            shows += s.shown ? 1 : 0;
        }
        EXPECT_EQ(stats().shows.interstitial, shows);
        EXPECT_EQ(stats().closes.interstitial, shows);
        world.reset();
    }
}

// Through the after-death sequence: the result waits behind a shown interstitial, and comes at
// once when none is due.
TEST_F(AdsManagerTest, TheResultOfALongLifeComesAfterItsInterstitial) {
    Match();
    local().timeAlive = 45.f;
    local().TakingDamage(nullptr);
    Seconds(2.2);  // the zoom, then the ad
    ASSERT_TRUE(net().IsShowing());
    EXPECT_EQ(world->scene->time.timeScale, 0.f);
    Seconds(5);
    EXPECT_EQ(world->recorder->stats().statisticPanels, 0) << "the panel waits while the ad plays";
    PlayOut();
    Seconds(0.5);
    EXPECT_EQ(world->recorder->stats().statisticPanels, 1);
    EXPECT_EQ(world->scene->time.timeScale, 1.f);
    EXPECT_EQ(ads().remainingToShowAds, 3);
}

TEST_F(AdsManagerTest, RemoveAdsStopsInterstitialsButNotRewardedAds) {
    Match(1.f, true);
    EXPECT_FALSE(ads().isEnabledAds);
    ads().CheckAdProperties(true);
    EXPECT_FALSE(ads().isShowingInterstitialEnd) << "the end of the match does not wait";
    gm().SetBreakTimeOn();
    ui().ShowBreakTimePanel();
    ads().ShowBreakTimeAds();
    EXPECT_FALSE(gm().isBreakTime) << "the break continues at once";
    EXPECT_FALSE(ui().IsBreakTimePanelShown());
    Seconds(2);
    EXPECT_FALSE(net().IsShowing());
    EXPECT_EQ(stats().requests.interstitial, 0);
    EXPECT_EQ(stats().shows.interstitial, 0);
    // The rewarded ad is there all the same.
    ASSERT_TRUE(ads().CheckAdmobRewardedVideo());
    ads().ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::SpinWheel, 0);
    EXPECT_TRUE(net().IsShowing());
    PlayOut();
    EXPECT_EQ(Rewards(AdsManager::VideoAdType::SpinWheel), 1);
}

TEST_F(AdsManagerTest, TheBreakInterstitialEndsTheBreakWhenItCloses) {
    Match();
    gm().SetBreakTimeOn();
    ui().ShowBreakTimePanel();
    ads().ShowBreakTimeAds();
    ASSERT_TRUE(net().IsShowing());
    EXPECT_TRUE(gm().isBreakTime);
    EXPECT_EQ(ads().remainingToShowAds, 3) << "a break's ad leaves the end-of-match counter alone";
    PlayOut();
    EXPECT_FALSE(gm().isBreakTime);
    // The next interstitial is asked for at once.
    EXPECT_EQ(stats().requests.interstitial, 2);
}

// A start-bigger reward that comes once the match has begun is kept for the next one.
TEST_F(AdsManagerTest, AStartBiggerRewardDuringAMatchAppliesToTheNext) {
    Match();
    const int mass = local().currentMass;
    world->menu->isClickStartBiggerButton = true;
    ASSERT_TRUE(ads().CheckAdmobRewardedVideo());
    ads().ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::StartBigger, 0);
    PlayOut();
    EXPECT_EQ(Rewards(AdsManager::VideoAdType::StartBigger), 1);
    EXPECT_TRUE(gm().isStartBigger);
    EXPECT_FALSE(world->menu->isClickStartBiggerButton);
    EXPECT_EQ(local().currentMass, mass);
    LeaveResult();
    StartMatch(GameMode::FFA);
    EXPECT_EQ(local().currentMass, world->config.startBiggerMass);
    EXPECT_FALSE(gm().isStartBigger);
}

// While nothing fills, a hundred buttons asking every frame make one request per hold-off.
TEST_F(AdsManagerTest, TheReadinessCheckAsksAtMostOncePerHoldOff) {
    Match(0.f);
    EXPECT_EQ(stats().requests.rewarded, 1);  // the first, at start
    for (int f = 0; f < 60 * 40; ++f) {
        for (int caller = 0; caller < 100; ++caller) EXPECT_FALSE(ads().CheckAdmobRewardedVideo());
        Frames(1);
    }
    // At the start, then as the 15 s hold-off runs out after it, twice in 40 s.
    EXPECT_EQ(stats().requests.rewarded, 3);
    EXPECT_EQ(stats().fills.rewarded, 0);
    // Once something fills, the button is ready after the next request.
    net().SetFillRate(1.f);
    for (int f = 0; f < 60 * 16 && !ads().CheckAdmobRewardedVideo(); ++f) Frames(1);
    EXPECT_TRUE(ads().CheckAdmobRewardedVideo());
    EXPECT_EQ(stats().requests.rewarded, 4);
}

// Behind an ad the game stands still and hears nothing: no time passes, the buttons and keys do
// nothing, the held stick is let go; afterwards all comes back.
TEST_F(AdsManagerTest, AShownAdPausesTheGameAndTakesItsInput) {
    Match();
    // A finger holds the stick when the ad comes.
    const Vector2 stick = world->canvas->CanvasToScreen({420.f, 320.f});
    world->events->PointerDown(1, stick);
    world->events->PointerMove(1, stick + Vector2{60.f, 0.f});
    ASSERT_TRUE(ui().IsStickHeld());
    ASSERT_TRUE(ads().CheckAdmobRewardedVideo());
    ads().ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::SpinWheel, 0);
    ASSERT_TRUE(net().IsShowing());
    EXPECT_TRUE(ads().isShowingRewarded);
    EXPECT_FALSE(ui().IsStickHeld()) << "the finger on the stick is let go";
    const double t = world->scene->time.time();
    const Vector3 at = local().transform()->position();
    Input::SetKey(Input::Key::Boost, true);
    Seconds(3);
    EXPECT_FALSE(Input::GetKey(Input::Key::Boost));
    EXPECT_EQ(world->scene->time.time(), t);
    EXPECT_EQ(local().transform()->position().x, at.x);
    std::string why;
    EXPECT_EQ(WidgetFinder::Clickable(*world->events, *world->canvas, "boostButton", why), nullptr);
    world->events->PointerDown(2, stick);
    EXPECT_FALSE(ui().IsStickHeld());
    world->events->PointerUp(2, stick);
    PlayOut();
    EXPECT_TRUE(Input::GetKey(Input::Key::Boost));
    Input::SetKey(Input::Key::Boost, false);
    EXPECT_NE(WidgetFinder::Clickable(*world->events, *world->canvas, "boostButton", why), nullptr) << why;
    EXPECT_EQ(world->scene->time.timeScale, 1.f);
    EXPECT_FALSE(ads().isShowingRewarded);
    Seconds(1);
    EXPECT_GT(world->scene->time.time(), t);
}

// A rewarded ad skipped through its button pays nothing; watched to the end and closed through
// the close button, it pays once.
TEST_F(AdsManagerTest, OnlyARewardedAdWatchedToItsEndPays) {
    Match();
    net().defaultViewer = AdNetwork::Viewer::Person;
    ASSERT_TRUE(ads().CheckAdmobRewardedVideo());
    ads().ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::SpinWheel, 0);
    Seconds(2);
    EXPECT_FALSE(Press("AdOverlay/SkipButton")) << "no skipping in the first seconds";
    EXPECT_FALSE(Press("AdOverlay/CloseButton"));
    Seconds(3.1);
    ASSERT_TRUE(Press("AdOverlay/SkipButton"));
    EXPECT_FALSE(net().IsShowing());
    Frames(1);
    EXPECT_EQ(Rewards(AdsManager::VideoAdType::SpinWheel), 0);
    EXPECT_FALSE(ads().isShowingRewarded);
    EXPECT_EQ(ads().videoAdsTimer, 15.f);
    // The next one, watched whole.
    for (int f = 0; f < 60 * 20 && !ads().CheckAdmobRewardedVideo(); ++f) Frames(1);
    ads().ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::SpinWheel, 0);
    Seconds(15.1);
    EXPECT_EQ(Rewards(AdsManager::VideoAdType::SpinWheel), 1) << "paid at the end of the video";
    EXPECT_FALSE(Press("AdOverlay/SkipButton"));
    ASSERT_TRUE(Press("AdOverlay/CloseButton"));
    Frames(1);
    EXPECT_EQ(Rewards(AdsManager::VideoAdType::SpinWheel), 1);
    EXPECT_EQ(stats().closes.rewarded, 2);
}

// Each reward goes to the feature that asked for it, and the log tells the flow only when asked.
TEST_F(AdsManagerTest, RewardsGoWhereTheyWereAskedForAndTheLogIsOptional) {
    for (bool log : {true, false}) {
        scene["ads"]["isShowLog"] = log;
        Log::Clear();
        scene["match"]["playerCount"] = 8;
        scene["adNetwork"]["loadDelay"] = 0.5;
        scene["adNetwork"]["fillRate"] = 1;
        Build();
        StartMatch(GameMode::FFA);
        gm().isFreezeAI = true;
        // The continue, from the end-of-match panel's video button.
        for (int f = 0; f < 60 * 20 && !ads().CheckAdmobRewardedVideo(); ++f) Frames(1);
        local().TakingDamage(nullptr);
        Seconds(3);
        ASSERT_TRUE(Press("playerStatisticPanelVideoAdsButton"));
        PlayOut();
        Seconds(0.5);
        EXPECT_EQ(gm().currentGameState, GameState::Game);
        EXPECT_FALSE(local().isDeath) << "the match goes on";
        for (auto type : {AdsManager::VideoAdType::SpinWheel, AdsManager::VideoAdType::Skin,
                          AdsManager::VideoAdType::StartBigger}) {
            for (int f = 0; f < 60 * 20 && !ads().CheckAdmobRewardedVideo(); ++f) Frames(1);
            ads().ShowAdmobRewardedVideoAds(type, 0);
            PlayOut();
        }
        const RunRecorder::Stats& s = world->recorder->stats();
        EXPECT_EQ(s.adRewards[0], 1);
        EXPECT_EQ(s.adRewards[1], 1);
        EXPECT_EQ(s.adRewards[2], 1);
        EXPECT_EQ(s.adRewards[3], 1);
        const std::string& out = Log::Captured();
        for (const char* line : {"Map leng : 4", "Adapter: AppLovin is initialized.", "Adapter: MetaAudienceNetwork not ready.",
                                 "Request Admob Interstitial", "Request Admob Rewarded", "HandleUserEarnedReward",
                                 "HandleRewardedAdClosed"})
            EXPECT_EQ(out.find(line) != std::string::npos, log) << line;
        world.reset();
    }
}

// The shipped ad values over a long evening of lives, through the after-death sequence with the
// shipped network (its load delay and its fills that sometimes miss): no interstitial after the
// first two lives of a start, and never more than one in any three lives in a row, for every
// life under 30 seconds. A life of 30 seconds or more asks for an interstitial whatever the
// values are (the rule for long lives), and gets it whenever one is loaded.
TEST_F(AdsManagerTest, TheShippedValuesPaceTheEndOfMatchInterstitials) {
    const nlohmann::json shipped = scene;
    struct Case { const char* name; bool longLives; };
    for (const Case& c : {Case{"lives under 30 s", false}, Case{"lives of 30 s or more", true}}) {
        SCOPED_TRACE(c.name);
        scene = shipped;
        scene["match"]["playerCount"] = 8;  // the arena is not what is tested: a small one is quicker
        scene["farm"]["foodCount"] = 0;
        Build();
        ASSERT_EQ(ads().adsShowRange, shipped["ads"]["adsShowRange"].get<int>());
        std::mt19937 lengths(11);
        const int lives = c.longLives ? 12 : 150;
        std::vector<int> shown;
        for (int life = 0; life < lives; ++life) {
            StartMatch(GameMode::FFA);
            gm().isFreezeAI = true;
            // A few seconds of play, then the life's length as the end of the match reads it.
            Seconds(2 + static_cast<int>(lengths() % 4));
            local().timeAlive = c.longLives ? 30.f + static_cast<float>(lengths() % 300)
                                            : 1.f + static_cast<float>(lengths() % 2900) / 100.f;
            const int before = stats().shows.interstitial;
            local().TakingDamage(nullptr);
            Seconds(2.5);
            PlayOut();
            Seconds(1);
            shown.push_back(stats().shows.interstitial - before);
            ASSERT_LE(shown.back(), 1);
            LeaveResult();
        }
        int total = 0;
        for (int s : shown) total += s;
        if (!c.longLives) {
            EXPECT_EQ(shown[0] + shown[1], 0) << "none in the first two matches of a start";
            for (size_t i = 2; i < shown.size(); ++i)
                EXPECT_LE(shown[i - 2] + shown[i - 1] + shown[i], 1) << "three lives in a row from " << i - 2;
            // Not vacuous: the interstitials do come, about one in three (fewer when a load misses).
            EXPECT_GE(total, lives / 4);
            EXPECT_LE(total, lives / 3);
        } else {
            // Every long life asks; only the network's misses leave one out.
            EXPECT_EQ(stats().requests.interstitial, 1 + lives) << "the first, then one per life";
            EXPECT_GE(total, lives * 2 / 3);
            EXPECT_EQ(shown[0], 1) << "even the first match of a start";
        }
        world.reset();
    }
}

// The house ads take their turns: each ad shown (interstitial or rewarded) shows the next creative,
// round and round, with only its own widgets up, and from one start to the next.
TEST_F(AdsManagerTest, TheCreativesTakeTheirTurns) {
    Match();
    AdOverlay& overlay = *world->adOverlay;
    const int count = static_cast<int>(AdOverlay::Creative::Count);
    std::vector<int> order;
    for (int i = 0; i < count + 2; ++i) {
        if (i % 2) {
            for (int f = 0; f < 60 * 20 && !ads().CheckAdmobRewardedVideo(); ++f) Frames(1);
            ads().ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::SpinWheel, 0);
        } else {
            Seconds(2);
            ads().ShowBreakTimeAds();
        }
        ASSERT_TRUE(net().IsShowing()) << i;
        Seconds(1);
        const int c = static_cast<int>(overlay.current());
        order.push_back(c);
        for (int other = 0; other < count; ++other) {
            Widget* w = FindWidget<Widget>(*world->canvas, std::string("AdOverlay/") +
                                                               AdOverlay::CreativeName(static_cast<AdOverlay::Creative>(other)));
            ASSERT_NE(w, nullptr) << other;
            EXPECT_EQ(w->activeInHierarchy(), other == c) << other;
        }
        // The reward bar belongs to rewarded ads, the call to action to the others.
        EXPECT_EQ(FindWidget<Widget>(*world->canvas, "AdOverlay/rewardStrip")->activeInHierarchy(), i % 2 == 1);
        PlayOut();
    }
    EXPECT_EQ(order[0], 0) << "a fresh install starts with the first";
    for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % count) << i;
    for (int n : overlay.shownCounts()) EXPECT_GE(n, 1);
    // The next start goes on where this one stopped.
    world.reset();
    Match();
    ads().ShowBreakTimeAds();
    ASSERT_TRUE(net().IsShowing());
    EXPECT_EQ(static_cast<int>(world->adOverlay->current()), (order.back() + 1) % count);
}
