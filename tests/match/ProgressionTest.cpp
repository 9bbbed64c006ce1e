#include "support/GameFixture.h"
#include "match/Progression.h"

// The rules of progress as tables, then the saved record and the connection through a real scene.
TEST(ProgressionRules, CoinsAndXPOfALife) {
    struct Case { int level; int score, kills; float seconds; int pos; bool br; int coins, xp; } cases[] = {
        {1, 960, 2, 100.f, 0, false, 860, 860},
        {10, 960, 2, 100.f, 0, false, 860, 2340},
        {30, 960, 2, 100.f, 0, false, 860, 2350},
        {1, 0, 0, 0.f, 1, true, 2600, 3000},       // the battle royale winner
        {1, 0, 0, 0.f, 10, true, 0, 0},            // tenth place: no bonus
        {1, 0, 0, 0.f, 4, true, 500, 500},
        {1, 0, 0, 0.f, 1, false, 0, 0},            // places count only in battle royale
        {1, 0, 0, 2.5f, 0, false, 12, 10},         // 2.5 s count as 2 for XP, 12 coins
        {1, 0, 0, 3.5f, 0, false, 17, 20},         // 3.5 s count as 4
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Progression::EarnCoin(c.score, c.kills, c.pos, c.seconds, c.br), c.coins) << c.level << " " << c.seconds;
        EXPECT_EQ(Progression::EarnXP(c.level, c.score, c.kills, c.seconds, c.pos, c.br), c.xp) << c.level << " " << c.seconds;
    }
}

TEST(ProgressionRules, LevelsByTheTable) {
    const std::vector<int32_t> table{0, 100, 300, 600};
    struct Case { int xp, level; } cases[] = {{0, 0}, {99, 0}, {100, 1}, {599, 2}, {600, 3}, {100000, 3}, {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(Progression::LevelFor(c.xp, table), c.level) << c.xp;
}

TEST(ProgressionRules, SkillIsMeasuredOverFourCountedMatches) {
    using S = SkillLevel;
    // A fresh install is evaluated at its first counted score, then promoted as soon as the sum allows.
    struct Step { int score; S skill; int sum, count; } steps[] = {
        {3000, S::Beginner, 0, 3}, {3000, S::Beginner, 3000, 2}, {3000, S::Beginner, 6000, 1},
        {2500, S::Normal, 8500, 0}, {16000, S::Professional, 0, 3},
    };
    Progression::SkillRecord r;
    for (const Step& s : steps) {
        r = Progression::CountSkillScore(r, s.score);
        EXPECT_EQ(r.skill, s.skill) << s.score;
        EXPECT_EQ(r.sum, s.sum) << s.score;
        EXPECT_EQ(r.playCount, s.count) << s.score;
    }
    struct Eval { int sum; S skill; } evals[] = {
        {7999, S::Beginner}, {8000, S::Normal}, {8003, S::Normal}, {8004, S::Normal}, {23999, S::Normal}, {24000, S::Professional}};
    for (const Eval& e : evals) EXPECT_EQ(Progression::SkillForSum(e.sum), e.skill) << e.sum;
    // Demotion only at an evaluation.
    r = {S::Professional, 0, 1};
    r = Progression::CountSkillScore(r, 300);
    EXPECT_EQ(r.skill, S::Professional);
    r = Progression::CountSkillScore(r, 300);
    EXPECT_EQ(r.skill, S::Beginner);
}

class ProgressionTest : public GameFixture {
protected:
    void Match(GameMode mode) {
        scene["match"]["playerCount"] = 8;
        scene["farm"]["foodCount"] = 0;
        Build();
        StartMatch(mode);
    }
};

TEST_F(ProgressionTest, TheSavedRecordFollowsTheMatches) {
    Match(GameMode::FFA);
    // Coins are paid into the saved balance at once.
    PlayerPrefs::SetInt("Coin", 40);
    EXPECT_EQ(gm().CalculateEarnCoin(960, 2, 0, 100.f), 860);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 900);
    // High scores only in FFA and Teams, and only when beaten.
    PlayerPrefs::SetInt("FFAGameModeHighScore", 500);
    gm().ReportHighScore(500);
    EXPECT_EQ(PlayerPrefs::GetInt("FFAGameModeHighScore"), 500);
    gm().ReportHighScore(501);
    EXPECT_EQ(PlayerPrefs::GetInt("FFAGameModeHighScore"), 501);
    // Skill: scores of 200 or less do not count; battle royale scores count 1.75 times.
    gm().lastPlayerMaxScore = 200;
    gm().CheckLast5ScoreSum();
    EXPECT_EQ(PlayerPrefs::GetInt("SkillPlayCount"), 0);
    gm().lastPlayerMaxScore = 3000;
    gm().CheckLast5ScoreSum();  // a fresh install is evaluated at once
    EXPECT_EQ(PlayerPrefs::GetInt("SkillPlayCount"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Last5ScoreSum"), 0);
    gm().currentGameMode = GameMode::BattleRoyale;
    gm().lastPlayerMaxScore = 1000;
    gm().CheckLast5ScoreSum();
    EXPECT_EQ(PlayerPrefs::GetInt("Last5ScoreSum"), 1750);
    EXPECT_EQ(gm().lastPlayerMaxScore, 1750);
    gm().ReportHighScore(100000);  // battle royale keeps no record
    EXPECT_EQ(PlayerPrefs::GetInt("FFAGameModeHighScore"), 501);
    EXPECT_FALSE(PlayerPrefs::HasKey("TeamsGameModeHighScore"));
    // The measured skill is loaded at the next match start, and reported once.
    PlayerPrefs::SetInt("PlayerSkill", 2);
    StartMatch(GameMode::FFA);
    EXPECT_EQ(gm().currentPlayerSkill, SkillLevel::Professional);
    EXPECT_EQ(PlayerPrefs::GetInt("GA_PlayerSkill_Professional"), 1);
}

TEST_F(ProgressionTest, ALostConnectionEndsTheLifeOnlyIfItStaysLost) {
    bool online = true;
    struct Case { double lostFrom, lostUntil; bool dies; double deathAt; } cases[] = {
        {11, 17, false, 0},  // the test at 15 s fails, its follow-up at 25 s finds the network back
        {12, 1e9, true, 25},
    };
    for (const Case& c : cases) {
        Match(GameMode::FFA);
        gm().isNetworkReachable = [&online] { return online; };
        gm().isFreezeAI = true;
        const double t0 = world->scene->time.time();
        double diedAt = -1;
        for (int f = 0; f < 30 * 60; ++f) {
            const double t = world->scene->time.time() - t0;
            online = !(t >= c.lostFrom && t < c.lostUntil);
            Frames(1);
            if (diedAt < 0 && local().isDeath) diedAt = world->scene->time.time() - t0;
        }
        EXPECT_EQ(diedAt >= 0, c.dies) << c.lostFrom;
        if (c.dies) {
            EXPECT_NEAR(diedAt, c.deathAt, 0.05);
        }
        online = true;
        world.reset();
    }
}

TEST_F(ProgressionTest, TheEndOfABreakShieldsEveryCellAndHoldsTheBotsASecond) {
    Match(GameMode::FFA);
    Seconds(3);
    gm().SetBreakTimeOn();
    Frames(1);
    const float alive = local().timeAlive;
    Seconds(1);
    EXPECT_EQ(local().timeAlive, alive);  // no cell updates in a break
    local().currentBreakTime = 42.f;
    gm().SetBreakTimeOff();
    EXPECT_FLOAT_EQ(local().currentBreakTime, 0.f);
    EXPECT_FALSE(gm().isBreakTime);
    EXPECT_TRUE(gm().isFreezeAI);
    for (PlayerController* p : gm().playerList)
        if (p->gameObject->activeSelf()) {
            EXPECT_TRUE(p->isHaveShield);
        }
    Seconds(1.05);
    EXPECT_FALSE(gm().isFreezeAI);
    Seconds(0.3);
    EXPECT_FALSE(local().isHaveShield);
}
