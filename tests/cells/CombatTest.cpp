/*
 * Plays short matches in a test scene and checks what happens when cells meet or act: eating,
 * shields, ghost form, bombs, boosts, unsafe ground, death and return. Tests change scene values
 * first, then build the world and start a match, because the world is built from those values.
 * They then set masses and places by hand and either call a combat method directly or let
 * simulated time run until physics reports the contact. Outcomes are read from the cells' own
 * fields, the game manager, and the recorder's counters and kill log.
 */
#include "support/GameFixture.h"
#include "support/Widgets.h"
#include "arena/FarmManager.h"
#include "bots/AiController.h"
#include "bots/IAiState.h"
#include "cells/Bomb.h"
#include "cells/DeathParticle.h"
#include "platform/ui/Button.h"
#include "cells/XpFood.h"
#include "hud/InGameUIManager.h"
#include "hud/VirtualJoystick.h"
#include "platform/BoxCollider2D.h"
#include "platform/CircleCollider2D.h"
#include "platform/Rigidbody2D.h"
#include "platform/SpriteRenderer.h"
#include "platform/TrailRenderer.h"

// Sets up matches and addresses cells by their index in playerList. Index 0 is the local player,
// the same cell that local() returns; the tests use the higher indices as the other cells.
class CombatTest : public GameFixture {
protected:
    // Overrides go into the scene before Build. With no food, bonuses or portals, masses change
    // only through what a test does or through cells meeting. The ASSERT at the end leaves this
    // helper alone: the test is marked as failed, but the calling body still runs on.
    void Arena(GameMode mode = GameMode::FFA, int players = 4) {
        scene["match"]["playerCount"] = players;
        scene["farm"]["foodCount"] = 0;
        scene["farm"]["megaFoodCount"] = 0;
        scene["farm"]["ghostBonusCount"] = 0;
        scene["farm"]["portalCount"] = 0;
        Build();
        StartMatch(mode);
        Seconds(2);  // every shield is off
        for (PlayerController* p : gm().playerList) ASSERT_FALSE(p->isHaveShield);
    }
    PlayerController& cell(int i) { return *gm().playerList[i]; }
    // EatFood adds to the mass already there, so zeroing first makes the result exactly m.
    void SetMass(int i, int m) {
        cell(i).currentMass = 0;
        cell(i).EatFood(m);
    }
    // Puts cell i at a spot, still.
    void Put(int i, Vector2 p) {
        // The transform has to be set before the pose is pushed, so the body starts from the new
        // spot. Zero velocity holds only at that moment, as a bot may steer its cell again in
        // later frames.
        cell(i).transform()->SetPosition({p.x, p.y, 0.f});
        cell(i).rb->PushPose();
        cell(i).rb->SetVelocity({0.f, 0.f});
    }
};

TEST_F(CombatTest, TouchingCellsTheBiggerEatsTheSmallerAndGainsItsShare) {
    Arena();
    gm().currentPlayerSkill = SkillLevel::Normal;
    SetMass(1, 1000);
    SetMass(2, 100);
    // Parks all four in a row at y = 150, at x = -150, -90, -30 and 30. The next two lines then
    // bring cells 1 and 2 within one unit of each other, away from the rest, so only this pair can
    // touch.
    for (int i = 0; i < 4; ++i) Put(i, {-150.f + 60.f * i, 150.f});
    Put(1, {0.f, 0.f});
    Put(2, {1.f, 0.f});
    Seconds(0.2);
    EXPECT_TRUE(cell(2).isDeath);
    EXPECT_FALSE(cell(2).gameObject->activeSelf());
    EXPECT_EQ(cell(1).currentMass, 1000 + 70);  // a bot eater takes 70 % with skill Normal
    // A cell starts with 3 bombs, and a kill adds one to the eater.
    EXPECT_EQ(cell(1).bombCount, 4);
    ASSERT_EQ(world->recorder->killLog().size(), 1u);
    EXPECT_EQ(world->recorder->killLog()[0].eater, 1);
    EXPECT_EQ(world->recorder->killLog()[0].eaten, 2);
    EXPECT_EQ(world->recorder->killLog()[0].eatenMass, 100);
    Seconds(8.1);
    EXPECT_TRUE(cell(2).gameObject->activeSelf());  // back after 8 s
    EXPECT_FALSE(cell(2).isDeath);
}

TEST_F(CombatTest, ShareOfTheEatenMassBySkillModeAndEater) {
    Arena();
    // The eaten cell weighs 100, so gain reads directly as a percentage. The share depends on
    // skill, on mode, and on whether the eater is local: a Professional bot takes 77 in
    // BattleRoyale but 78 in FFA, while the local cell takes 55 in both. The value Last matches no
    // share and yields 0.
    struct Case { SkillLevel skill; GameMode mode; bool localEater; int gain; } cases[] = {
        {SkillLevel::Professional, GameMode::BattleRoyale, false, 77}, {SkillLevel::Professional, GameMode::BattleRoyale, true, 55},
        {SkillLevel::Professional, GameMode::FFA, false, 78},          {SkillLevel::Professional, GameMode::FFA, true, 55},
        {SkillLevel::Normal, GameMode::BattleRoyale, false, 70},       {SkillLevel::Normal, GameMode::Teams, true, 60},
        {SkillLevel::Beginner, GameMode::BattleRoyale, false, 60},     {SkillLevel::Beginner, GameMode::BattleRoyale, true, 65},
        {SkillLevel::Beginner, GameMode::FFA, false, 62},              {SkillLevel::Beginner, GameMode::FFA, true, 70},
        {SkillLevel::Last, GameMode::FFA, false, 0},
    };
    for (const Case& c : cases) {
        gm().currentPlayerSkill = c.skill;
        gm().currentGameMode = c.mode;
        PlayerController& eater = c.localEater ? local() : cell(1);
        // The same cells serve every row, so both are put back to a living state first. The victim
        // died in the row before, and a cell still marked as dead would not count as a new kill.
        eater.isDeath = false;
        SetMass(c.localEater ? 0 : 1, 1000);
        cell(3).gameObject->SetActive(true);
        cell(3).isDeath = false;
        cell(3).isHaveShield = false;
        SetMass(3, 100);
        // Calling TakingDamage directly needs no contact between the cells, so their positions do
        // not matter here.
        cell(3).TakingDamage(&eater);
        EXPECT_EQ(eater.currentMass, 1000 + c.gain) << ToString(c.skill) << " " << ToString(c.mode) << " local=" << c.localEater;
    }
}

TEST_F(CombatTest, SharesRoundHalvesToEven) {
    Arena();
    gm().currentPlayerSkill = SkillLevel::Normal;  // local eater takes 0.6
    SetMass(0, 1000);
    SetMass(2, 5);  // 5 x 0.6 = 3.0000001 in floats: 3
    cell(2).TakingDamage(&local());
    EXPECT_EQ(local().currentMass, 1003);
    EXPECT_EQ(local().totalKill, 1);
    EXPECT_EQ(world->recorder->stats().killNotifications, 1);
}

TEST_F(CombatTest, ShieldBlocksEatingButNotDeathsWithoutAnEater) {
    Arena();
    SetMass(1, 1000);
    SetMass(2, 100);
    cell(2).SetShield(5.f);
    // The shield is tried on each side in turn: first on the smaller cell, then on the bigger one.
    // Either is enough to stop the meal, even at 1000 against 100.
    gm().CollisionBetweenPlayers(&cell(2), &cell(1));
    EXPECT_FALSE(cell(2).isDeath);
    cell(1).isHaveShield = true;
    cell(2).isHaveShield = false;
    gm().CollisionBetweenPlayers(&cell(2), &cell(1));
    EXPECT_FALSE(cell(2).isDeath);
    cell(2).isHaveShield = true;
    // A null eater means a death that no cell caused. The shield does not hold it off, and the
    // mass still drops to 0.
    cell(2).TakingDamage(nullptr);
    EXPECT_TRUE(cell(2).isDeath);
    EXPECT_EQ(cell(2).currentMass, 0);
}

TEST_F(CombatTest, CellsAtTheirLargestSizeDoNotEatEachOther) {
    Arena();
    int max = cell(1).maxMass;
    // Mass may go beyond maxMass but size stops growing there, so both cells count as equally
    // large although one has ten times the mass.
    SetMass(1, max * 10);
    SetMass(2, max);
    gm().CollisionBetweenPlayers(&cell(2), &cell(1));
    EXPECT_FALSE(cell(1).isDeath);
    EXPECT_FALSE(cell(2).isDeath);
    SetMass(2, max / 4);  // not at the largest size: eaten
    gm().CollisionBetweenPlayers(&cell(2), &cell(1));
    EXPECT_TRUE(cell(2).isDeath);
}

TEST_F(CombatTest, GhostDrainsABigCircleAndEatsOneUnderItsThreshold) {
    Arena();
    gm().eatingTolerance = 0.9f;
    SetMass(3, 1000);
    cell(3).ChangeCharacterType(CharacterType::Ghost);
    // The ghost eats a circle below 990 and drains one at or above it. At 1000 this circle
    // survives and loses 180, or 18 %, leaving 820.
    SetMass(2, 1000);  // threshold 0.9 x 1.1 x 1000 = 990: drained
    gm().CollisionBetweenPlayers(&cell(3), &cell(2));
    EXPECT_EQ(cell(2).currentMass, 820);
    EXPECT_FALSE(cell(2).isDeath);
    EXPECT_FLOAT_EQ(cell(3).absorbTimer, 0.1f);
    EXPECT_EQ(cell(3).currentMass, 1000);  // the drained mass is not the ghost's
    gm().CollisionBetweenPlayers(&cell(3), &cell(2));
    EXPECT_EQ(cell(2).currentMass, 820);  // waits for its absorb timer
    // Outlasts the 0.1 s absorb timer, so the ghost can act again on the next call.
    Seconds(0.2);
    // 980 is under the threshold of 990, so this circle is eaten whole instead of drained.
    SetMass(1, 980);
    gm().CollisionBetweenPlayers(&cell(3), &cell(1));  // player2 is the circle of the pair here
    EXPECT_TRUE(cell(1).isDeath);
    EXPECT_EQ(cell(3).currentMass, 1000);  // a ghost that eats gains nothing
}

TEST_F(CombatTest, BothCellsOfAPairCanDieWithATolerantScene) {
    Arena();
    // With a tolerance above 1, a cell can eat one somewhat bigger than itself. At 1000 and 900
    // each qualifies as the other's eater, so a single call kills both and records two kills and
    // two deaths.
    gm().eatingTolerance = 1.5f;
    SetMass(1, 1000);
    SetMass(2, 900);
    gm().CollisionBetweenPlayers(&cell(2), &cell(1));
    EXPECT_TRUE(cell(1).isDeath);
    EXPECT_TRUE(cell(2).isDeath);
    EXPECT_EQ(world->recorder->stats().kills, 2);
    EXPECT_EQ(world->recorder->stats().deaths, 2);
    // A second eater on a dead cell counts no second kill.
    cell(1).TakingDamage(&cell(3));
    EXPECT_EQ(world->recorder->stats().kills, 2);
    // Still the starting 3: the late eater gets no bomb for a cell that was already dead.
    EXPECT_EQ(cell(3).bombCount, 3);
    Seconds(0.2);  // the physics goes on without callbacks to the dead
}

TEST_F(CombatTest, SecondDeathOnlyZeroesMassAgain) {
    Arena();
    cell(2).TakingDamage(nullptr);
    int deaths = world->recorder->stats().deaths;
    // Mass is planted on the dead cell so that the second call has something to clear. The death
    // count saved above shows that nothing else is recorded.
    cell(2).currentMass = 40;
    cell(2).TakingDamage(nullptr);
    EXPECT_EQ(cell(2).currentMass, 0);
    EXPECT_EQ(world->recorder->stats().deaths, deaths);
}

TEST_F(CombatTest, TeamMatesAndSameTagColoursDoNotEatEachOther) {
    Arena(GameMode::Teams);
    SetMass(1, 1000);
    SetMass(2, 100);
    for (int i = 0; i < 4; ++i) Put(i, {-150.f + 60.f * i, 150.f});
    // Shared colour is what must stop the meal, since 1000 against 100 in contact would otherwise
    // end in one.
    cell(1).currentTeamModeColor = cell(2).currentTeamModeColor;
    Put(1, {0.f, 0.f});
    Put(2, {1.f, 0.f});
    Seconds(0.3);
    EXPECT_FALSE(cell(2).isDeath);
    // Picks a colour that differs from cell 1's, whichever that is. The pair is then placed again,
    // because the cells may have drifted apart during the first wait.
    cell(2).currentTeamModeColor = cell(1).currentTeamModeColor == TeamModeColor::Red ? TeamModeColor::Blue : TeamModeColor::Red;
    Put(1, {0.f, 0.f});
    Put(2, {1.f, 0.f});
    Seconds(0.3);
    EXPECT_TRUE(cell(2).isDeath);
}

TEST_F(CombatTest, InTagAnEatenCellComesBackInItsEatersColour) {
    Arena(GameMode::Tag);
    cell(1).currentTagModeColor = TagModeColor::Green;
    cell(2).currentTagModeColor = TagModeColor::Red;
    SetMass(1, 1000);
    SetMass(2, 100);
    cell(2).TakingDamage(&cell(1));
    // The eater's colour is held in the temporary field while the cell is out, and after the 8 s
    // respawn delay it is the current colour and the body is painted with it.
    EXPECT_EQ(cell(2).temporaryTagModeColor, TagModeColor::Green);
    Seconds(8.1);
    ASSERT_TRUE(cell(2).gameObject->activeSelf());
    EXPECT_EQ(cell(2).currentTagModeColor, TagModeColor::Green);
    EXPECT_EQ(cell(2).playerBodyRenderer->color, gm().tagModeGreenColor);
}

TEST_F(CombatTest, NoRespawnInBattleRoyaleOrWhileTheArenaCloses) {
    Arena(GameMode::BattleRoyale);
    cell(1).TakingDamage(nullptr);
    // One second longer than the 8 s respawn delay, so a cell that was going to return would be
    // back by now.
    Seconds(9);
    EXPECT_FALSE(cell(1).gameObject->activeSelf());
    // The second half reuses the same world, so the first match's result has to be left before a
    // new match starts. It does not go through Arena and therefore waits out the shields itself.
    LeaveResult();
    StartMatch(GameMode::FFA);
    Seconds(2);
    cell(2).TakingDamage(nullptr);
    // Raised after the death, so the flag must be honoured when the respawn comes due and not just
    // at the moment of dying.
    gm().isClosingArena = true;
    Seconds(9);
    EXPECT_FALSE(cell(2).gameObject->activeSelf());
}

TEST_F(CombatTest, TheLeaderWearsTheCrownInsteadOfTheThorn) {
    Arena();
    SetMass(2, 3000);
    // Makes cell 2 the leader at once. The renderers follow on the next frame, hence the single
    // frame before the checks.
    gm().CheckFirstPlayer();
    Frames(1);
    EXPECT_TRUE(cell(2).crownRenderer->enabled);
    EXPECT_FALSE(cell(2).thornRenderer->enabled);
    EXPECT_FALSE(cell(1).crownRenderer->enabled);
    EXPECT_TRUE(cell(1).thornRenderer->enabled);
    // Ghost form hides both ornaments, even for the leader.
    cell(2).ChangeCharacterType(CharacterType::Ghost);
    Frames(1);
    EXPECT_FALSE(cell(2).crownRenderer->enabled);
    EXPECT_FALSE(cell(2).thornRenderer->enabled);
}

TEST_F(CombatTest, TheLeaderGetsItsCrownBackWheneverItsCircleFormIsSetAgain) {
    Arena();
    SetMass(2, 3000);
    gm().CheckFirstPlayer();
    Frames(1);
    // Setting the circle form (a ghost spell's end, a respawn) shows the thorn; the crown takes
    // its place again within a frame.
    for (CharacterType from : {CharacterType::Ghost, CharacterType::Circle}) {
        cell(2).ChangeCharacterType(from);
        Frames(1);
        cell(2).ChangeCharacterType(CharacterType::Circle);
        Frames(1);
        EXPECT_TRUE(cell(2).crownRenderer->enabled) << static_cast<int>(from);
        EXPECT_FALSE(cell(2).thornRenderer->enabled) << static_cast<int>(from);
    }
}

TEST_F(CombatTest, FoodThinsInStagesAsTheLocalCellGrows) {
    // With 100 pieces, the number drawn is also a percentage. The lone player leaves no other cell
    // to eat food or be eaten.
    scene["farm"]["foodCount"] = 100;
    scene["match"]["playerCount"] = 1;
    Build();
    StartMatch(GameMode::FFA);
    FarmManager& fm = *world->farmManager;
    // Counts enabled food entries, not the list's length: thinning hides pieces without removing
    // them.
    auto drawn = [&fm] { int n = 0; for (auto* f : fm.foods) n += f->enabled ? 1 : 0; return n; };
    int max = local().maxMass;
    // The order of rows matters, because the 6/10 case keeps the stage reached by the row before
    // it. The last row drops to mass 10 and must bring back stage 1 with all 100 pieces.
    struct Case { int mass; float stage; int drawn; } cases[] = {
        {max / 2 + 1, 2.f, 68}, {max * 6 / 10, 2.f, 68},  // exactly on a limit: the stage is kept
        {max * 7 / 10, 3.f, 44}, {max * 9 / 10, 4.f, 29}, {10, 1.f, 100},
    };
    for (const Case& c : cases) {
        // Mass is assigned and CheckInfo called by hand, with no frames in between, so the cell
        // cannot eat food and shift the count.
        local().currentMass = c.mass;
        local().CheckInfo();
        EXPECT_EQ(local().currentFoodVisibleStage, c.stage) << c.mass;
        EXPECT_EQ(drawn(), c.drawn) << c.mass;
    }
}

TEST_F(CombatTest, BoostCostsFivePercentAndDashesAlongTheStick) {
    Arena();
    SetMass(0, 10);
    local().Boost();
    EXPECT_EQ(local().currentMass, 10);  // the integer part of 0.5 is 0
    EXPECT_FALSE(local().isCanBoost);
    EXPECT_FLOAT_EQ(local().boostTimer, 2.5f);
    // Just longer than the 2.5 s cooldown.
    Seconds(2.6);
    EXPECT_TRUE(local().isCanBoost);
    SetMass(0, 1000);
    // Clears leftover motion, so the speed measured afterwards comes from the boost alone.
    local().rb->SetVelocity({0.f, 0.f});
    gm().playerInput.Steer({0.f, 0.f, 1.f});  // the stick held up
    float sizeBefore = local().GetCellSize();
    int impulse = local().boostSpeed;
    EXPECT_EQ(impulse, 120);
    local().Boost();
    // Five percent of 1000 is 50, which leaves 950.
    EXPECT_EQ(local().currentMass, 950);
    // An impulse changes velocity by impulse divided by body mass. With the stick held up, all of
    // it goes into y and none into x.
    EXPECT_NEAR(local().rb->velocity().y, impulse / local().rb->mass(), 0.01f);
    EXPECT_NEAR(local().rb->velocity().x, 0.f, 1e-3f);
    EXPECT_LT(local().GetCellSize(), sizeBefore);
    EXPECT_TRUE(local().thisTrailRenderer->emitting);
    local().Boost();  // cooling down: nothing
    EXPECT_EQ(local().currentMass, 950);
    Seconds(3.f * local().thisTrailRenderer->time + 0.05f);
    EXPECT_FALSE(local().thisTrailRenderer->emitting);
}

TEST_F(CombatTest, BoostWithTheStickReleasedGoesSomewhereAndGhostsCannotBoost) {
    Arena();
    // The others leave the arena: nothing may eat the cell or be eaten while its boost cools down.
    for (int i : {1, 2, 3}) cell(i).gameObject->SetActive(false);
    SetMass(0, 500);
    // With no stick direction the boost still has to push the cell. Only the speed is checked,
    // since the direction is not fixed.
    world->inGameUI->controls().stick().InputDirection = Vector3::zero();
    local().rb->SetVelocity({0.f, 0.f});
    local().Boost();
    EXPECT_GT(local().rb->velocity().magnitude(), 50.f);
    Seconds(3);
    local().ChangeCharacterType(CharacterType::Ghost);
    local().Boost();
    // Still ready after the 3 s wait: the ghost's attempt was refused without starting a cooldown.
    // The mass below confirms it, with 5 % of 500, or 25, paid once.
    EXPECT_TRUE(local().isCanBoost);
    EXPECT_EQ(local().currentMass, 500 - 25);
}

TEST_F(CombatTest, CoolDownsPauseInGhostForm) {
    Arena();
    local().ThrowBomb();
    EXPECT_EQ(local().bombCount, 2);
    // The throw starts a 5 s timer. It reads the same after a second as a ghost, so the countdown
    // resumes only outside ghost form.
    EXPECT_FLOAT_EQ(local().bombTimer, 5.f);
    local().ChangeCharacterType(CharacterType::Ghost);
    Seconds(1);
    EXPECT_FLOAT_EQ(local().bombTimer, 5.f);
    local().ThrowBomb();  // a ghost cannot throw
    EXPECT_EQ(local().bombCount, 2);
}

TEST_F(CombatTest, ABombStaysWhereItWasDroppedAndSlowsOnlyEnemyGhosts) {
    Arena();
    Put(1, {0.f, 0.f});
    for (int i : {0, 2, 3}) Put(i, {-150.f + 60.f * i, 150.f});
    cell(1).ThrowBomb();
    Bomb* bomb = cell(1).myBomb;
    EXPECT_TRUE(bomb->gameObject->activeSelf());
    Vector3 at = bomb->transform()->position();
    // The owner moves off while the bomb swells, which shows that the bomb does not follow it
    // after the drop.
    cell(1).rb->SetVelocity({30.f, 0.f});
    Frames(20);
    EXPECT_NEAR(Vector3::Distance(bomb->transform()->position(), at), 0.f, 1e-3f);
    EXPECT_GT(bomb->transform()->localScale.x, 0.5f);
    // A ghost of another cell enters the blast: slowed; a circle is not.
    cell(2).ChangeCharacterType(CharacterType::Ghost);
    Put(2, {0.f, 1.f});
    Put(3, {1.f, -1.f});
    Frames(3);
    EXPECT_TRUE(cell(2).isSlowMove);
    // Three frames at 60 per second are 0.05 s, so up to that much of the 3.2 s may already be
    // gone. The tolerance of 0.06 covers it.
    EXPECT_NEAR(cell(2).slowMoveTimer, 3.2f, 0.06f);
    EXPECT_FALSE(cell(3).isSlowMove);
    Seconds(1.5);
    EXPECT_FALSE(bomb->gameObject->activeSelf());  // the swelling lasts about a second
    // Once spent, the bomb is a child of its owner again.
    EXPECT_EQ(bomb->transform()->parent(), cell(1).transform());
    // The slow runs out after 3.2 s, and turning back into a circle clears it.
    Seconds(2);
    EXPECT_FALSE(cell(2).isSlowMove);
}

TEST_F(CombatTest, AGhostInsideASwellingBombIsSlowedOnceFor3Point2Seconds) {
    Arena();
    Put(1, {0.f, 0.f});
    cell(2).ChangeCharacterType(CharacterType::Ghost);
    cell(2).ghostTimer = 100.f;  // a ghost for the whole test
    Put(2, {100.f, 100.f});
    Frames(2);
    cell(1).ThrowBomb();
    Put(1, {-100.f, -100.f});  // the bomb stays where it was dropped
    int slowFrom = -1, slowTo = -1;
    // Runs for at most 360 frames, or 6 s, and stops early once the slow has ended. The -1 values
    // mean not seen yet, so the asserts below also catch a slow that never began or never ended.
    for (int f = 0; f < 6 * 60 && slowTo < 0; ++f) {
        Put(2, {0.5f, 0.5f});  // it stays inside as the bomb swells over it
        Frames(1);
        if (slowFrom < 0 && cell(2).isSlowMove) slowFrom = f;
        if (slowFrom >= 0 && !cell(2).isSlowMove) slowTo = f;
    }
    ASSERT_GE(slowFrom, 0);
    ASSERT_GT(slowTo, slowFrom);
    // 3.2 s is 192 frames, and the tolerance is one and a half frames. If lasting contact kept
    // restarting the timer, the span would come out longer.
    EXPECT_NEAR((slowTo - slowFrom) / 60.0, 3.2, 1.5 / 60.0);
}

TEST_F(CombatTest, BombSparesItsOwnerAndItsSide) {
    struct Case { GameMode mode; bool sameSide; bool slowed; } cases[] = {
        {GameMode::Teams, true, false}, {GameMode::Teams, false, true}, {GameMode::Tag, true, false}, {GameMode::Tag, false, true},
    };
    for (const Case& c : cases) {
        // A new world is built for every row, which is why the row ends by resetting it.
        Arena(c.mode);
        for (int i = 0; i < 4; ++i) Put(i, {-150.f + 60.f * i, 150.f});
        Put(1, {0.f, 0.f});
        // Both colours are set in every row, so the same setup serves Teams and Tag. The second
        // branch picks a colour that cell 1 does not have.
        cell(2).currentTeamModeColor = c.sameSide ? cell(1).currentTeamModeColor
                                                  : (cell(1).currentTeamModeColor == TeamModeColor::Red ? TeamModeColor::Blue : TeamModeColor::Red);
        cell(2).currentTagModeColor = c.sameSide ? cell(1).currentTagModeColor
                                                 : (cell(1).currentTagModeColor == TagModeColor::Red ? TagModeColor::Blue : TagModeColor::Red);
        cell(1).ThrowBomb();
        cell(1).ChangeCharacterType(CharacterType::Ghost);  // the owner never slows on its own bomb
        cell(2).ChangeCharacterType(CharacterType::Ghost);
        Put(2, {0.f, 0.5f});
        Frames(20);
        EXPECT_EQ(cell(2).isSlowMove, c.slowed) << ToString(c.mode) << " same=" << c.sameSide;
        EXPECT_FALSE(cell(1).isSlowMove);
        world.reset();
    }
}

TEST_F(CombatTest, GhostFormRunsOutWithBlinkingAndBonusesFollowTheShield) {
    scene["match"]["playerCount"] = 1;
    scene["farm"]["foodCount"] = 0;
    scene["farm"]["megaFoodCount"] = 0;
    scene["farm"]["ghostBonusCount"] = 2;
    Build();
    StartMatch(GameMode::FFA);
    FarmManager& fm = *world->farmManager;
    GameObject* bonus = fm.ghostBonuses[0];
    // Moves a bonus onto the local cell. The collider is synced after the transform changes, so
    // physics sees the new place too.
    auto bring = [&](GameObject* b) {
        b->transform.localPosition = local().transform()->position();
        b->GetComponent<Collider2D>()->SyncPose();
    };
    bring(bonus);
    Frames(3);
    EXPECT_TRUE(bonus->activeSelf());  // a shielded cell leaves it in place
    Seconds(1.5);
    // The bonus was already touching the cell while the shield was up. Switching it off and on
    // makes the contact begin afresh, now without the shield.
    bonus->SetActive(false);
    bonus->SetActive(true);
    bring(bonus);
    Frames(3);
    EXPECT_FALSE(bonus->activeSelf());
    EXPECT_EQ(local().currentCharacterType, CharacterType::Ghost);
    float left = local().ghostTimer;
    bring(fm.ghostBonuses[1]);
    Frames(3);
    EXPECT_FALSE(fm.ghostBonuses[1]->activeSelf());  // used up without extending the ghost time
    EXPECT_LT(local().ghostTimer, left);
    // Blinking starts when no more than minGhostTime is left. A few frames have already run since
    // the change, so this wait lands just inside that stretch, and the next one goes past the end.
    Seconds(local().ghostTime - local().minGhostTime);
    EXPECT_TRUE(local().isGhostEndAnim);
    Seconds(local().minGhostTime + 0.2f);
    EXPECT_EQ(local().currentCharacterType, CharacterType::Circle);
    EXPECT_FALSE(local().isGhostEndAnim);
    EXPECT_EQ(local().playerBodyRenderer->color, local().currentColor);
}

TEST_F(CombatTest, UnsafeZoneTakesThirtyPercentThenKills) {
    // Three penalties are allowed before the fourth kills. It must be set before Arena builds the
    // world.
    scene["cell"]["maxUnSafeAreaCount"] = 3;
    Arena(GameMode::BattleRoyale);
    gm().isFreezeAI = true;  // the bot holds its place
    // Far from the walls and from the other cells, wherever they spawned.
    for (int i = 0; i < 4; ++i) Put(i, {-150.f + 100.f * i, 150.f});
    Put(1, {0.f, 0.f});
    SetMass(1, 1000);
    // A test stand-in for the unsafe region around the cell.
    GameObject* zone = world->scene->CreateObject("UnSafeArea");
    zone->tag = "UnSafeArea";
    zone->layer = world->config.Layer("UnSafeArea");
    Vector3 p = cell(1).transform()->position();
    zone->transform.localPosition = p;
    zone->AddComponent<BoxCollider2D>(Vector2{10.f, 10.f}, true);
    cell(1).rb->SetVelocity({0.f, 0.f});
    // Record when the mass drops: the first loss about 0.8 s after leaving the zone, then about
    // every half second, and the fourth penalty time kills.
    std::vector<double> lossTimes;
    std::vector<int> masses;
    double t0 = world->scene->time.time();
    int last = cell(1).currentMass;
    // 240 frames are 4 s, ample for a death expected near 0.8 + 3 x 0.5 = 2.3 s.
    for (int f = 0; f < 240 && !cell(1).isDeath; ++f) {
        Frames(1);
        if (f == 1) {
            EXPECT_FALSE(cell(1).isBattleRoyaleSafe);
        }
        // Death is tested as well as mass, so the fatal penalty is logged as the fourth entry.
        if (cell(1).currentMass != last || cell(1).isDeath) {
            lossTimes.push_back(world->scene->time.time() - t0);
            masses.push_back(cell(1).currentMass);
            last = cell(1).currentMass;
        }
    }
    ASSERT_EQ(masses.size(), 4u);
    // Each penalty leaves 70 % of the current mass, not of the starting mass: 1000, 700, 490, 343.
    EXPECT_EQ(masses[0], 700);
    EXPECT_EQ(masses[1], 490);
    EXPECT_EQ(masses[2], 343);
    EXPECT_TRUE(cell(1).isDeath);
    EXPECT_NEAR(lossTimes[0], 0.8, 0.1);
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(lossTimes[i] - lossTimes[i - 1], 0.5, 0.1);
    // Back in the zone, the count starts again.
    Seconds(0.1);
    // Switching the region off ends the contact, which stands for the cell reaching safe ground.
    zone->SetActive(false);
    Frames(2);
    EXPECT_TRUE(cell(1).isBattleRoyaleSafe);
    EXPECT_EQ(cell(1).currentUnSafeAreaCount, 0);
    EXPECT_FLOAT_EQ(cell(1).unSafeAreaTimer, 0.8f);
}

TEST_F(CombatTest, LocalDeathEndsTheMatchWithItsNumbers) {
    Arena();
    SetMass(0, 300);
    local().maxScore = 450;
    local().totalKill = 2;
    SetMass(1, 2000);
    local().TakingDamage(&cell(1));
    EXPECT_EQ(gm().lastPlayerMaxScore, 450);
    // Death sets a cell's mass to 0, so the 300 must be saved before that happens.
    EXPECT_EQ(gm().lastPlayerMass, 300);
    EXPECT_EQ(gm().lastPlayerTotalKill, 2);
    EXPECT_EQ(gm().lastPlayerBombCount, 3);
    EXPECT_EQ(world->recorder->stats().localDeaths, 1);
    Button* pause = FindWidget<Button>(*world->canvas, "PauseButton");
    EXPECT_FALSE(pause && pause->interactable);
    // The death burst plays where the cell died and then goes home.
    EXPECT_TRUE(local().deathParticle->gameObject->activeSelf());
    // Leaves time for the burst to finish. The particle is then inactive and back under the cell's
    // characterTransform, ready for another death.
    Seconds(3.5);
    EXPECT_FALSE(local().deathParticle->gameObject->activeSelf());
    EXPECT_EQ(local().deathParticle->transform()->parent(), local().characterTransform);
}

TEST_F(CombatTest, XpFoodTurnsItsColliderOnAndComesInsideTheArena) {
    Arena();
    GameObject* go = world->scene->CreateObject("Pellet");
    auto* col = go->AddComponent<CircleCollider2D>(0.5f, true);
    col->SetEnabled(false);
    auto* xp = go->AddComponent<XpFood>();
    xp->thisCollider = col;
    go->SetActive(false);
    // Set while the pellet is inactive, so it is already outside when it wakes: 40 past the right
    // edge and 5 below the lower one.
    go->transform.localPosition = {static_cast<float>(gm().areaRangeX[1] + 40), static_cast<float>(gm().areaRangeY[0] - 5), 0.f};
    go->SetActive(true);
    // The collider is still off after 0.8 s and on after 1 s, so the delay ends between the two.
    Seconds(0.8);
    EXPECT_FALSE(col->enabled());
    Seconds(0.2);
    EXPECT_TRUE(col->enabled());
    // A pellet outside is brought to 2 units within the edge it crossed, on each axis separately.
    EXPECT_FLOAT_EQ(go->transform.position().x, static_cast<float>(gm().areaRangeX[1] - 2));
    EXPECT_FLOAT_EQ(go->transform.position().y, static_cast<float>(gm().areaRangeY[0] + 2));
}
