/*
 * Plays real matches and checks how bots choose whom to follow, how they move between wandering,
 * chasing and fleeing, and how a mode deals out colours and skills. In the bot tests, Arena builds
 * a match without small food or portals, freezes the bots and parks everything far apart. A test
 * then brings in the cells it needs with Put and SetMass, and Think runs one choice and one
 * judgement, after which followGO and the current state are compared. Some tests skip Think and
 * drive a state or timer directly. Only one world may live at a time, so tests that build several
 * reset the old one first.
 */
#include "support/GameFixture.h"
#include "arena/FarmManager.h"
#include "bots/AiController.h"
#include "bots/AttackState.h"
#include "bots/AvoidingState.h"
#include "bots/PatrolState.h"
#include "platform/Collider2D.h"
#include "platform/Random.h"
#include "platform/Rigidbody2D.h"
#include "platform/SpriteRenderer.h"
#include <cmath>
#include <optional>

class AiControllerTest : public GameFixture {
protected:
    // The counts go into the scene before Build, so the match starts with them. Mega food and
    // ghost bonuses are absent unless a test asks for them, which leaves other cells as the only
    // things to follow.
    void Arena(GameMode mode = GameMode::FFA, int players = 4, int mega = 0, int ghosts = 0) {
        scene["match"]["playerCount"] = players;
        scene["farm"]["foodCount"] = 0;
        scene["farm"]["megaFoodCount"] = mega;
        scene["farm"]["ghostBonusCount"] = ghosts;
        scene["farm"]["portalCount"] = 0;
        Build();
        StartMatch(mode);
        gm().isFreezeAI = true;  // the tests place the cells themselves
        Seconds(0.5);
        // Park everyone far apart, then bring in who a test needs.
        for (int i = 0; i < players; ++i) Put(i, {-200.f + 60.f * i, -200.f});
        // Each kind waits in a corner away from the row of cells, so it sways a choice only after
        // a test has placed it.
        for (GameObject* m : world->farmManager->megaFoods) Place(m, {200.f, 200.f});
        for (GameObject* g : world->farmManager->ghostBonuses) Place(g, {-200.f, 200.f});
    }
    PlayerController& cell(int i) { return *gm().playerList[i]; }
    AiController& ai(int i) { return *static_cast<AiController*>(cell(i).aiController); }
    // EatFood adds to the present mass, so the mass is zeroed first. The cell then holds what
    // eating m gives, whatever it weighed before.
    void SetMass(int i, int m) { cell(i).currentMass = 0; cell(i).EatFood(m); }
    // Transform and physics body must agree on the place, hence the push after the move. The
    // velocity is cleared so that a cell does not drift off p when frames run later.
    void Put(int i, Vector2 p) {
        cell(i).transform()->SetPosition({p.x, p.y, 0.f});
        cell(i).rb->PushPose();
        cell(i).rb->SetVelocity({0.f, 0.f});
    }
    // Writes the local position, so p is a place in the world only while the parent sits unscaled
    // and unturned at the origin. The collider is synced at once because queries go by its pose.
    void Place(GameObject* go, Vector2 p) {
        go->transform.localPosition = {p.x, p.y, 0.f};
        go->GetComponent<Collider2D>()->SyncPose();
    }
    // One physics step so that the broad-phase sees the new places, then a choice and a judgement.
    void Think(int i) {
        // A step of zero length moves nobody, so the distances a test has set up still hold when
        // the choice is made.
        world->scene->physics.Step(0.0f);
        // The choice fills followGO and the judgement picks the state from it. In the other order
        // the state would be judged on the target of the call before.
        ai(i).GetClosestObject();
        ai(i).CheckFollowGO();
    }
};

// 3 x 3 + 4 x 4 = 25, with no root taken. Limits compared with this result must be squared too: 20
// units apart counts as 400.
TEST(AiControllerDistance, IsSquared) { EXPECT_FLOAT_EQ(AiController::GetDistance({0, 0}, {3, 4}), 25.f); }

// One pair is judged from both sides. For cell 1 the other is four times its mass, so a threat.
// For cell 2 the prey must reach 0.3 x 0.8 x 2000 = 480, and 500 is just enough to be chased.
TEST_F(AiControllerTest, FleesAThreatAndChasesPrey) {
    Arena();
    SetMass(1, 500);
    SetMass(2, 2000);
    Put(1, {0.f, 0.f});
    Put(2, {20.f, 0.f});
    Think(1);
    EXPECT_EQ(ai(1).followGO, cell(2).gameObject);
    EXPECT_TRUE(ai(1).IsAvoiding());
    Think(2);
    EXPECT_EQ(ai(2).followGO, cell(1).gameObject);
    EXPECT_TRUE(ai(2).IsAttacking());
}

// 950 lies above 0.8 x 1000 = 800, so it is not prey, and 1000 is not enough above 950 to be a
// threat.
TEST_F(AiControllerTest, IgnoresCellsTooCloseInMassOrTooSmallToChase) {
    Arena();
    SetMass(1, 1000);
    SetMass(2, 950);  // neither threat nor prey with a tolerance of 0.8
    Put(1, {0.f, 0.f});
    Put(2, {15.f, 0.f});
    Think(1);
    EXPECT_EQ(ai(1).followGO, nullptr);
    EXPECT_TRUE(ai(1).IsPatrolling());
    SetMass(2, 200);  // prey, but under 0.3 x 0.8 x 1000
    Think(1);
    // Choosing and chasing have separate limits: at 200 the cell is light enough to be followed,
    // yet under the 240 that makes it worth a chase, so the bot keeps wandering.
    EXPECT_EQ(ai(1).followGO, cell(2).gameObject);
    EXPECT_TRUE(ai(1).IsPatrolling());
}

TEST_F(AiControllerTest, CellsAtTheirLargestSizeNeverChooseEachOther) {
    Arena();
    // The limit is read from the cell, so the test holds for whatever largest mass the scene sets.
    // Judged by the amounts fed, 2 against 5, cell 2 would be a clear threat.
    int max = cell(1).maxMass;
    SetMass(1, max * 2);
    SetMass(2, max * 5);
    Put(1, {0.f, 0.f});
    Put(2, {30.f, 0.f});
    Think(1);
    EXPECT_EQ(ai(1).followGO, nullptr);
}

TEST_F(AiControllerTest, MegaFoodOnlyWhenItsSquaredDistanceIsUnderHalfTheCells) {
    Arena(GameMode::FFA, 4, 1);
    GameObject* mega = world->farmManager->megaFoods[0];
    SetMass(1, 1000);
    SetMass(2, 300);
    Put(1, {0.f, 0.f});
    Put(2, {20.f, 0.f});  // squared 400
    Place(mega, {0.f, 15.f});  // squared 225: 450 is not under 400
    Think(1);
    EXPECT_EQ(ai(1).followGO, cell(2).gameObject);
    // Half of 400 is 200, whose root is about 14.14, so the places at 15 and 14 units fall on
    // either side of the limit.
    Place(mega, {0.f, 14.f});  // 392 < 400
    Think(1);
    EXPECT_EQ(ai(1).followGO, mega);
    EXPECT_TRUE(ai(1).IsAttacking());
}

TEST_F(AiControllerTest, ProfessionalsTakeGhostBonusesInsteadOfMegaFoodButNotOfACell) {
    Arena(GameMode::FFA, 4, 1, 1);
    GameObject* mega = world->farmManager->megaFoods[0];
    GameObject* bonus = world->farmManager->ghostBonuses[0];
    SetMass(1, 1000);
    Put(1, {0.f, 0.f});
    Place(mega, {5.f, 0.f});
    Place(bonus, {0.f, 20.f});
    ai(1).skillLevel = SkillLevel::Normal;
    Think(1);
    EXPECT_EQ(ai(1).followGO, mega);
    // Nothing but the skill changes here. The bonus is four times as far away as the mega food, so
    // it wins by its kind and not by distance.
    ai(1).skillLevel = SkillLevel::Professional;
    Think(1);
    EXPECT_EQ(ai(1).followGO, bonus);
    // 400 is above the 240 a bot of 1000 needs for a chase, so cell 2 counts as prey. Twice 25 is
    // 50, which is not under 36: the food loses to the cell, and the bonus does not step in.
    SetMass(2, 400);
    Put(2, {-6.f, 0.f});  // squared 36: nearer than twice the food's 25
    Think(1);
    EXPECT_EQ(ai(1).followGO, cell(2).gameObject);
}

TEST_F(AiControllerTest, NeverFollowsATeamMateOrASameColouredCell) {
    for (GameMode mode : {GameMode::Teams, GameMode::Tag}) {
        Arena(mode);
        SetMass(1, 1000);
        SetMass(2, 300);
        // Both colours are copied in either mode, so the pair matches whichever one the mode
        // reads. By mass alone, 300 would be prey for 1000, which leaves the colour as the reason
        // to ignore it.
        cell(2).currentTeamModeColor = cell(1).currentTeamModeColor;
        cell(2).currentTagModeColor = cell(1).currentTagModeColor;
        Put(1, {0.f, 0.f});
        Put(2, {15.f, 0.f});
        Think(1);
        EXPECT_EQ(ai(1).followGO, nullptr) << ToString(mode);
        // The old world must be gone before Arena builds the next one.
        world.reset();
    }
}

TEST_F(AiControllerTest, ACircleFleesAFollowingGhostAndPlansABombOrABoost) {
    Arena();
    SetMass(1, 1000);
    SetMass(2, 300);
    // By mass cell 2 is prey for cell 1. The ghost form turns that round, so the heavier circle
    // flees.
    cell(2).ChangeCharacterType(CharacterType::Ghost);
    Put(1, {0.f, 0.f});
    Put(2, {12.f, 0.f});
    ai(1).skillLevel = SkillLevel::Professional;
    Think(1);
    EXPECT_EQ(ai(1).followGO, cell(2).gameObject);
    EXPECT_TRUE(ai(1).IsAvoiding());
    EXPECT_TRUE(ai(1).checkAvoidBombTimer);
    EXPECT_GE(ai(1).avoidBombTimer, 1.f);
    EXPECT_LE(ai(1).avoidBombTimer, 3.f);
    EXPECT_FALSE(ai(1).checkAvoidBoostTimer);
    // Without a bomb the plan falls to the boost. ClearPlans removes the bomb plan of the first
    // judgement, and CheckFollowGO alone is enough because followGO still holds the ghost.
    cell(1).bombCount = 0;
    ai(1).ClearPlans();
    ai(1).CheckFollowGO();
    EXPECT_TRUE(ai(1).checkAvoidBoostTimer);
    EXPECT_LE(ai(1).avoidBoostTimer, 2.f);
}

TEST_F(AiControllerTest, TransitionsAndThePlansTheyClear) {
    Arena();
    AiController& a = ai(1);
    a.Initialize();
    ASSERT_TRUE(a.IsPatrolling());
    // Raises all three flags and sets all three timers to 2, so that cleared, which wants all six
    // fields back at rest, notices a transition that forgets one.
    auto plan = [&a] { a.checkAttackBoostTimer = a.checkAvoidBoostTimer = a.checkAvoidBombTimer = true; a.attackBoostTimer = a.avoidBoostTimer = a.avoidBombTimer = 2.f; };
    auto cleared = [&a] { return !a.checkAttackBoostTimer && !a.checkAvoidBoostTimer && !a.checkAvoidBombTimer && a.attackBoostTimer == 0.f && a.avoidBoostTimer == 0.f && a.avoidBombTimer == 0.f; };
    plan();
    // The calls go through currentState, so each is answered by the state the bot is in at that
    // moment. The order of the steps matters: every block starts from the state the one before it
    // left.
    a.currentState->ToAttackState();  // wander -> chase clears
    EXPECT_TRUE(a.IsAttacking());
    EXPECT_TRUE(cleared());
    plan();
    a.currentState->ToAttackState();  // already chasing: nothing
    EXPECT_FALSE(cleared());
    a.currentState->ToAvoidingState();  // chase -> flee clears, with a reaction delay
    EXPECT_TRUE(a.IsAvoiding());
    EXPECT_TRUE(cleared());
    EXPECT_GE(a.avoidingState->startTime, 0.f);
    EXPECT_LE(a.avoidingState->startTime, 0.1f);
    plan();
    // Copied before the transition, since entering the wandering state draws the new direction
    // into the same field.
    Vector3 wander = a.patrolState->randomMovementVector;
    a.currentState->ToPatrolState();  // flee -> wander keeps the plans, new direction
    EXPECT_TRUE(a.IsPatrolling());
    EXPECT_FALSE(cleared());
    EXPECT_NE(a.patrolState->randomMovementVector, wander);
    EXPECT_GE(a.patrolState->timer, 2.f);
    EXPECT_LE(a.patrolState->timer, 6.f);
    a.currentState->ToAvoidingState();  // wander -> flee clears
    EXPECT_TRUE(cleared());
}

TEST_F(AiControllerTest, PlansRunDownOnlyWhileChasingInRange) {
    Arena();
    AiController& a = ai(1);
    a.Initialize();
    a.checkAttackBoostTimer = true;
    a.attackBoostTimer = 1.f;
    a.isCanBoost = true;
    a.CheckTimer();
    EXPECT_FLOAT_EQ(a.attackBoostTimer, 1.f);  // wandering: held
    // The state is set directly because ToAttackState would clear the very plan under test.
    a.currentState = a.attackState.get();
    a.isCanBoost = false;
    a.CheckTimer();
    EXPECT_FLOAT_EQ(a.attackBoostTimer, 1.f);  // out of range: held
    a.isCanBoost = true;
    a.CheckTimer();
    EXPECT_LT(a.attackBoostTimer, 1.f);
}

TEST_F(AiControllerTest, FleeBendsAlongWallsAndOutOfCorners) {
    Arena();
    AiController& a = ai(1);
    a.Initialize();
    a.followGO = cell(2).gameObject;
    AvoidingState& flee = *a.avoidingState;
    // The walls are felt a margin before the arena's edge. It grows with the cell's size and is
    // rounded down to whole units, so top and right are worked out from the cell as it is now.
    const float m = std::floor(4.65f * cell(1).GetCellSize());
    const float top = gm().areaRangeY[1] - m, right = gm().areaRangeX[1] - m;
    // 3 units from the top with the threat below-left: flee horizontally only, to the right.
    Put(1, {0.f, top - 3.f});
    Put(2, {-10.f, top - 13.f});
    flee.ComputeFleeDirection();
    // moveVector lies in x and z: z carries the vertical part of the arena's plane, and y is not
    // used.
    EXPECT_FLOAT_EQ(a.moveVector.z, 0.f);
    EXPECT_LT(a.moveVector.x, 0.f);  // points at the danger: the bot steers the other way
    // One wall alone is no corner, so no corner time starts.
    EXPECT_FLOAT_EQ(flee.cornerTime, 0.f);
    // Top-right corner with a vertical part in the flight: flee left for 3 s.
    Put(1, {right - 2.f, top - 2.f});
    Put(2, {right - 12.f, top - 20.f});
    // The last moveVector is an input here: in a corner it decides which wall to follow. A
    // vertical part, 0.7 here, sends the bot sideways, and a zero one sends it down.
    a.moveVector = {0.3f, 0.f, 0.7f};
    flee.ComputeFleeDirection();
    EXPECT_GT(a.moveVector.x, 0.f);
    EXPECT_FLOAT_EQ(a.moveVector.z, 0.f);
    EXPECT_FLOAT_EQ(flee.cornerTime, 3.f);
    // The same corner after a purely horizontal flight: flee down.
    a.moveVector = {1.f, 0.f, 0.f};
    flee.ComputeFleeDirection();
    EXPECT_FLOAT_EQ(a.moveVector.x, 0.f);
    EXPECT_GT(a.moveVector.z, 0.f);
}

TEST_F(AiControllerTest, DegenerateFleeDirectionHoldsStillWithoutNaN) {
    Arena();
    AiController& a = ai(1);
    a.Initialize();
    a.followGO = cell(2).gameObject;
    const float top = gm().areaRangeY[1] - std::floor(4.65f * cell(1).GetCellSize());
    // The threat lies at (0, -10) from the cell. Near the top wall the vertical part is dropped,
    // which leaves (0, 0), and dividing that by its own length would give NaN.
    Put(1, {0.f, top - 2.f});
    Put(2, {0.f, top - 12.f});  // straight below: along the wall there is no way to go
    a.avoidingState->ComputeFleeDirection();
    EXPECT_FALSE(std::isnan(a.moveVector.x));
    EXPECT_FALSE(std::isnan(a.moveVector.z));
    EXPECT_EQ(a.moveVector, Vector3::zero());
}

TEST_F(AiControllerTest, AHiddenFollowedObjectIsSteeredByUntilTheCheckDropsIt) {
    // Prey to the right is chased toward it; a threat to the right is fled from, to the left. Once
    // it is hidden the bot goes on by where it was, until the next check lets it go.
    struct Case { int myMass, otherMass; bool attacking; float expectX; } cases[] = {
        {1000, 300, true, 1.f},
        {300, 1000, false, -1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attacking ? "chasing" : "fleeing");
        world.reset();  // a fresh scene, whose singletons claim their instance
        Arena();
        // Arena leaves the bots frozen, but this test needs UpdateState to steer.
        gm().isFreezeAI = false;
        SetMass(1, c.myMass);
        SetMass(2, c.otherMass);
        Put(1, {0.f, 0.f});
        Put(2, {20.f, 0.f});
        Think(1);
        ASSERT_EQ(ai(1).followGO, cell(2).gameObject);
        ASSERT_EQ(ai(1).IsAttacking(), c.attacking);
        ASSERT_EQ(ai(1).IsAvoiding(), !c.attacking);
        cell(2).TakingDamage(nullptr);
        ASSERT_FALSE(cell(2).gameObject->activeSelf());
        // Cleared so that the direction seen below has to be worked out anew and cannot be a
        // leftover from before the cell was hidden.
        ai(1).moveVector = Vector3::zero();
        if (!c.attacking) ai(1).avoidingState->startTime = 0.f;  // past the reaction delay
        // An optional tells a bot that steered by zero from one that did not steer at all.
        std::optional<Vector3> steered;
        ai(1).steerHook = [&steered](Vector3 v) { steered = v; };
        ai(1).currentState->UpdateState();
        ASSERT_TRUE(steered.has_value());
        EXPECT_NEAR(steered->x, c.expectX, 1e-4f);
        EXPECT_NEAR(steered->z, 0.f, 1e-4f);
        ai(1).CheckFollowGO();
        EXPECT_EQ(ai(1).followGO, nullptr);
        EXPECT_TRUE(ai(1).IsPatrolling());
        // The hook refers to steered, which ends with this pass of the loop, so it must not
        // outlive it.
        ai(1).steerHook = nullptr;
    }
}

TEST_F(AiControllerTest, WanderKeepsADirectionThenDrawsANewOne) {
    Arena();
    Put(0, {200.f, 200.f});  // nobody near: the bot only wanders
    Put(2, {-200.f, 200.f});
    Put(3, {200.f, -200.f});
    Put(1, {0.f, 0.f});
    gm().isFreezeAI = false;
    AiController& a = ai(1);
    a.Initialize();
    // 0.3 s stays inside the half second, and 0.7 s in total is past it, so the two checks fall on
    // either side of the change.
    a.patrolState->timer = 0.5f;
    Vector3 dir = a.patrolState->randomMovementVector;
    Seconds(0.3);
    EXPECT_EQ(a.patrolState->randomMovementVector, dir);
    EXPECT_FLOAT_EQ(a.moveVector.x, dir.x);
    // The wander direction is kept in x and y, while moveVector takes its second part in z.
    EXPECT_FLOAT_EQ(a.moveVector.z, dir.y);
    Seconds(0.4);
    EXPECT_NE(a.patrolState->randomMovementVector, dir);
}

TEST_F(AiControllerTest, TouchingAHeavierTeamMateTurnsTheWandererBack) {
    Arena(GameMode::Teams);
    AiController& a = ai(1);
    a.Initialize();
    Vector3 dir = a.patrolState->randomMovementVector;
    // The turn is called directly, without staging a touch. The flag it raises blocks a second
    // turn, which would send the bot straight back into its team mate. Drawing a new direction
    // lowers the flag again.
    a.ChangePositionPatrol();
    EXPECT_EQ(a.patrolState->randomMovementVector, dir * -1.f);
    EXPECT_FLOAT_EQ(a.patrolState->timer, 2.f);
    EXPECT_TRUE(a.isChangePositionAI);
    a.ChangePositionPatrol();  // once until the next new direction
    EXPECT_EQ(a.patrolState->randomMovementVector, dir * -1.f);
    a.patrolState->ChangePosition();
    EXPECT_FALSE(a.isChangePositionAI);
}

TEST_F(AiControllerTest, CornerStateWandersForTwoSeconds) {
    Arena();
    AiController& a = ai(1);
    a.Initialize();
    a.ChangeCornerState();
    EXPECT_TRUE(a.isCorner);
    EXPECT_TRUE(a.IsPatrolling());
    // A tenth of a second more than the two, so rounding of the frame times cannot decide the
    // result. The bots are still frozen from Arena, and the corner time runs out all the same.
    Seconds(2.1);
    EXPECT_FALSE(a.isCorner);
}

class GameModeTest : public GameFixture {};

TEST_F(GameModeTest, TeamsSplitTheRosterInHalves) {
    for (int roster : {20, 15}) {
        scene["match"]["playerCount"] = roster;
        Build(static_cast<uint64_t>(roster));
        StartMatch(GameMode::Teams);
        // The odd roster rounds down: 15 gives 7 cells of the first colour and 8 of the other.
        // Cells are compared with the first one's colour because which colour comes first is
        // drawn.
        int half = roster / 2;
        TeamModeColor first = gm().playerList[0]->currentTeamModeColor;
        for (int i = 0; i < roster; ++i)
            EXPECT_EQ(gm().playerList[i]->currentTeamModeColor == first, i < half) << roster << " " << i;
        for (int i = 0; i < roster; ++i)
            EXPECT_EQ(gm().playerList[i]->playerBodyRenderer->color,
                      gm().playerList[i]->currentTeamModeColor == TeamModeColor::Red ? gm().teamModeRedColor : gm().teamModeBlueColor);
        world.reset();
    }
}

// The seeds are fixed, so the count is the same on every run. Any value from 1 to 11 shows that
// both outcomes occur.
TEST_F(GameModeTest, TheCoinFlipPicksWhichHalfIsBlue) {
    int blueFirst = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Build(seed);
        StartMatch(GameMode::Teams);
        blueFirst += gm().playerList[0]->currentTeamModeColor == TeamModeColor::Blue ? 1 : 0;
        world.reset();
    }
    EXPECT_GT(blueFirst, 0);
    EXPECT_LT(blueFirst, 12);
}

TEST_F(GameModeTest, TagGivesEveryColourFiveCellsOfTwenty) {
    scene["match"]["playerCount"] = 20;
    Build();
    StartMatch(GameMode::Tag);
    // Indexed by the enum's number, so the four tag colours must run from 0 to 3.
    int counts[4] = {};
    for (PlayerController* p : gm().playerList) ++counts[static_cast<int>(p->currentTagModeColor)];
    for (int c : counts) EXPECT_EQ(c, 5);
}

TEST_F(GameModeTest, TagWithARosterThatDoesNotSplitStillColoursEveryCell) {
    scene["match"]["playerCount"] = 10;
    Build();
    StartMatch(GameMode::Tag);  // cap 2: eight cells close the colours, two more reopen them
    int counts[4] = {};
    for (PlayerController* p : gm().playerList) ++counts[static_cast<int>(p->currentTagModeColor)];
    EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 10);
    // The cap is 10 / 4 = 2. If both late cells draw the same colour it ends at 2 + 2 = 4, the
    // most that can happen.
    for (int c : counts) EXPECT_LE(c, 4);
}

TEST_F(GameModeTest, BattleRoyaleSkillsMassesAndJoinCount) {
    // Saved before Build, so that the match finds a professional player when it draws the bots'
    // skills.
    PlayerPrefs::SetInt("PlayerSkill", static_cast<int>(SkillLevel::Professional));
    scene["match"]["playerCount"] = 20;
    Build();
    // The share below is a count of draws: a stream of its own keeps it from moving when some
    // unrelated draw of start-up comes or goes.
    Random::InitState(45);
    StartMatch(GameMode::BattleRoyale);
    int pros = 0;
    // Starts at 1 to leave out the local player: the loop reads aiController from each entry
    // without a null check.
    for (size_t i = 1; i < gm().playerList.size(); ++i) {
        PlayerController* p = gm().playerList[i];
        EXPECT_LT(p->currentMass, 200);
        pros += p->aiController->skillLevel == SkillLevel::Professional ? 1 : 0;
    }
    // 45 % of 19 is about 8.6, so the bound leaves room for an unlucky draw.
    EXPECT_GT(pros, 4);  // about 45 % of 19 against a professional player
    EXPECT_TRUE(gm().isStartedBattleRoyale);
    EXPECT_EQ(gm().joinSameServerCount, gm().joinSameServerMaxCount);
    EXPECT_EQ(gm().alivePlayersCount, gm().playerCount);
    EXPECT_TRUE(gm().battleRoyaleObjects->activeSelf());
}
