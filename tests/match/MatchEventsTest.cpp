#include "game/MatchEvents.h"
#include "hud/InGameUIManager.h"
#include "match/Progression.h"
#include "menu/MenuUIManager.h"
#include "support/GameFixture.h"
#include <string>
#include <vector>

namespace {
// Writes down what the match publishes, as a screen would receive it.
struct Journal : MatchEvents {
    std::vector<std::string> lines;
    MatchResult result;
    int cooldowns = 0;
    Journal() { Subscribe(this); }
    ~Journal() override { Unsubscribe(this); }
    void OnMatchStarting() override { lines.push_back("starting"); }
    void OnMatchStarted() override { lines.push_back("started"); }
    void OnModeSetUp(GameMode mode, Vector2) override { lines.push_back("mode " + std::to_string(static_cast<int>(mode))); }
    void OnLocalCellDied() override { lines.push_back("died"); }
    void OnCoinsChanged() override { lines.push_back("coins"); }
    void OnMatchEnded(const MatchResult& r) override {
        lines.push_back("ended");
        result = r;
    }
    void OnAliveCountChanged(int32_t alive) override { lines.push_back("alive " + std::to_string(alive)); }
    void OnAbilityCooldown(Ability, float) override { ++cooldowns; }
};

class MatchEventsTest : public GameFixture {};

// A life as the match tells it: the menu gives way before the match's screens start, the mode is
// set up, and after the death the coins are paid before the result is published with them.
TEST_F(MatchEventsTest, ALifeIsPublishedFromStartToResult) {
    scene["match"]["playerCount"] = 1;  // alone: the one death is the test's
    Build();
    Journal journal;
    StartMatch(GameMode::FFA);
    Seconds(1);
    local().totalKill = 2;
    local().Boost();
    Seconds(0.5);
    EXPECT_GT(journal.cooldowns, 0);
    local().TakingDamage(nullptr);
    Seconds(3);
    const std::vector<std::string> expected{"starting", "started", "mode 0", "died", "coins", "ended"};
    EXPECT_EQ(journal.lines, expected);
    EXPECT_EQ(journal.result.totalKills, 2);
    EXPECT_GE(journal.result.timeAlive, 1.f);
    EXPECT_EQ(journal.result.coins, Progression::EarnCoin(journal.result.lastScore, 2, 0, journal.result.timeAlive, false));
}

// In battle royale each death counts the cells left.
TEST_F(MatchEventsTest, BattleRoyaleDeathsCountTheCellsLeft) {
    scene["match"]["playerCount"] = 4;
    Build();
    Journal journal;
    StartMatch(GameMode::BattleRoyale);
    gm().playerList[1]->TakingDamage(nullptr);
    gm().playerList[2]->TakingDamage(nullptr);
    const std::vector<std::string> expected{"starting", "started", "mode 3", "alive 3", "alive 2"};
    EXPECT_EQ(journal.lines, expected);
}
}  // namespace

namespace {
// The screens of the world stop following the match, as if it ran on a server.
class MatchWithoutScreensTest : public GameFixture {
protected:
    void Unfollow() {
        MatchEvents::Unsubscribe(world->inGameUI);
        MatchEvents::Unsubscribe(world->menu);
    }
};

// The arena's rules are the match's: with no screen following, a crowded arena still closes after
// its countdown and a won tag match still ends.
TEST_F(MatchWithoutScreensTest, TheArenaRulesRunWithNoScreen) {
    scene["match"]["playerCount"] = 10;
    scene["cell"]["maxMass"] = 40000;
    scene["farm"]["foodCount"] = 0;
    Build();
    Unfollow();
    StartMatch(GameMode::FFA);
    EXPECT_TRUE(gm().IsInvoking("CheckScoreBoard"));
    for (int i = 1; i <= 8; ++i) gm().playerList[i]->currentMass = 20000;
    Seconds(1.4);  // the scoreboard's clock ran
    ASSERT_TRUE(gm().isClosingArena);
    EXPECT_FALSE(gm().IsInvoking("CheckScoreBoard"));
    EXPECT_FALSE(local().isDeath);  // the countdown runs first
    Seconds(3.1);
    for (PlayerController* p : gm().playerList) EXPECT_TRUE(p->isDeath);

    LeaveResult();
    StartMatch(GameMode::Tag);
    for (PlayerController* p : gm().playerList) p->currentTagModeColor = TagModeColor::Green;
    Seconds(1.4);
    EXPECT_FALSE(gm().IsInvoking("CheckScoreBoard"));
    Seconds(3.9);
    for (PlayerController* p : gm().playerList) EXPECT_TRUE(p->isDeath);
    EXPECT_EQ(gm().lastGameMode, GameMode::Last);
}
}  // namespace
