// The match's rules built with the game and engine libraries alone: no screen is linked into this
// program, so everything here runs as a server would run it, and what the screens would show is
// read from what the match publishes.
#include "match/GameManager.h"
#include "game/MatchEvents.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
// Writes down what the match publishes.
struct Journal : MatchEvents {
    std::vector<std::string> lines;
    Journal() { Subscribe(this); }
    ~Journal() override { Unsubscribe(this); }
    void OnBreakCountdown(float seconds) override { lines.push_back("count " + std::to_string(static_cast<int>(seconds))); }
    void OnBreakCountdownHidden() override { lines.push_back("count hidden"); }
    void OnBreakStarted() override { lines.push_back("break"); }
    void OnBreakEnded() override { lines.push_back("play"); }
    void OnArenaClosing() override { lines.push_back("closing"); }
    void OnClosingCountdown(int32_t left) override { lines.push_back("closing " + std::to_string(left)); }
};

// A scene holding only the match's controller: no cells, no screens.
class MatchAloneTest : public ::testing::Test {
protected:
    Scene scene;
    GameManager* gm = nullptr;
    void SetUp() override {
        gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->maxBreakTime = 30.f;
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) scene.Frame(1.0 / 60.0);
    }
};

// Each call reaches every subscriber once, in the order they subscribed; one that left hears nothing.
TEST(MatchEventsChannel, EverySubscriberHearsEachCallInOrder) {
    std::string log;
    struct Tally : MatchEvents {
        std::string& log;
        char tag;
        Tally(std::string& l, char t) : log(l), tag(t) {}
        void OnArenaClosing() override { log += tag; }
        void OnAliveCountChanged(int32_t n) override { log += tag + std::to_string(n); }
    } a(log, 'a'), b(log, 'b');
    MatchEvents::Subscribe(&a);
    MatchEvents::Subscribe(&b);
    MatchEvents::Subscribe(&a);  // once only
    MatchEvents::Get().OnArenaClosing();
    MatchEvents::Get().OnAliveCountChanged(3);
    EXPECT_EQ(log, "aba3b3");
    MatchEvents::Unsubscribe(&a);
    MatchEvents::Get().OnArenaClosing();
    EXPECT_EQ(log, "aba3b3b");
    MatchEvents::Unsubscribe(&b);
    MatchEvents::Get().OnArenaClosing();
    EXPECT_EQ(log, "aba3b3b");
}

// The countdown runs in the last five seconds of play, the break begins at the limit and holds
// the arena until the player continues; then the bots wait a second more.
TEST_F(MatchAloneTest, BreakTimeCountsDownHoldsTheArenaAndThaws) {
    Journal journal;
    struct Step { float played; bool breakOn; const char* line; } steps[] = {
        {20.f, false, nullptr},        // long before the break: nothing
        {25.5f, false, "count 5"},     // 4.5 s before it: the countdown shows 5.5
        {29.2f, false, "count 1"},
        {30.f, true, "break"},         // the limit: the break begins, the countdown goes
        {31.f, true, nullptr},         // already on: nothing more
    };
    for (const Step& s : steps) {
        const size_t before = journal.lines.size();
        gm->breakTime.Check(*gm, s.played);
        EXPECT_EQ(gm->isBreakTime, s.breakOn) << s.played;
        if (s.line) {
            ASSERT_EQ(journal.lines.size(), before + 1) << s.played;
            EXPECT_EQ(journal.lines.back(), s.line) << s.played;
        } else {
            EXPECT_EQ(journal.lines.size(), before) << s.played;
        }
    }
    EXPECT_FALSE(gm->breakTime.isCountdownShown());
    gm->breakTime.Continue(*gm);
    EXPECT_EQ(journal.lines.back(), "play");
    EXPECT_FALSE(gm->isBreakTime);
    EXPECT_TRUE(gm->isFreezeAI);
    Seconds(1.1);
    EXPECT_FALSE(gm->isFreezeAI);
    // A life that ends with no break on ends nothing.
    const size_t before = journal.lines.size();
    gm->breakTime.EndIfOn(*gm);
    EXPECT_EQ(journal.lines.size(), before);
    // A countdown that stops short (a new life's clock) is hidden once.
    gm->breakTime.Check(*gm, 27.f);
    gm->breakTime.Check(*gm, 0.f);
    gm->breakTime.Check(*gm, 0.f);
    EXPECT_EQ(journal.lines.back(), "count hidden");
    EXPECT_EQ(journal.lines.size(), before + 2);
}

// A crowded arena closes after three seconds of countdown, with no screen to count them.
TEST_F(MatchAloneTest, AClosingArenaCountsDownThenCloses) {
    Journal journal;
    gm->CloseArena();
    EXPECT_TRUE(gm->isClosingArena);
    EXPECT_EQ(gm->joinSameServerCount, gm->joinSameServerMaxCount);
    Seconds(2.5);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"closing", "closing 3", "closing 2", "closing 1"}));
    Seconds(1.0);
    EXPECT_EQ(journal.lines.back(), "closing 0");
    // Leaving during a countdown closes at once; with none running, nothing happens.
    journal.lines.clear();
    gm->CloseArena();
    gm->CloseArenaNow();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"closing", "closing 3", "closing 0"}));
    gm->CloseArenaNow();
    EXPECT_EQ(journal.lines.size(), 3u);
}
}  // namespace
