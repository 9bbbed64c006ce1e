/*
 * Runs whole matches built from scene values and checks how a cell's mass decides its size, speed,
 * camera zoom and food gain, and how cells move, spawn, eat and show their labels. A test edits
 * the scene first, then calls Build() and StartMatch(), and lets time pass with Frames() or
 * Seconds(). Many tests write public fields such as currentMass directly, so derived values like
 * the speed are refreshed with CheckInfo() before they are read. The match's mode and the player's
 * skill are shared by all its cells, and the tables overwrite both between rows without starting a
 * new match.
 */
#include "support/GameFixture.h"
#include <algorithm>
#include "arena/FarmManager.h"
#include "bots/AiController.h"
#include "platform/Camera.h"
#include "platform/CircleCollider2D.h"
#include "platform/Rigidbody2D.h"
#include "platform/TextMesh.h"
#include "platform/Transform.h"
#include "platform/PolygonCollider2D.h"
#include "platform/SpriteRenderer.h"
#include <cmath>

class PlayerControllerTest : public GameFixture {
protected:
    // A match with the local cell alone in the arena, so that nothing eats it.
    void LonelyMatch(GameMode mode = GameMode::FFA) {
        // The count includes the local cell itself, so 1 leaves no bots. These values have to be
        // in place before Build(). The portal count is left as the scene has it.
        scene["match"]["playerCount"] = 1;
        scene["farm"]["foodCount"] = 0;
        scene["farm"]["megaFoodCount"] = 0;
        scene["farm"]["ghostBonusCount"] = 0;
        Build();
        StartMatch(mode);
    }
};

TEST(PlayerControllerHeading, AngleOfMoveInput) {
    // Headings run counter-clockwise from +x, with z as the second axis, and negative angles wrap
    // into 0 to 360: (1, 0, -1) is -45 degrees and comes out as 315. The last row has the same
    // direction at a thousandth of the length, so a tiny input must still give a full heading.
    struct Case { Vector3 v; float deg; } cases[] = {
        {{1, 0, 0}, 0.f}, {{0, 0, 1}, 90.f}, {{-1, 0, 0}, 180.f}, {{0, 0, -1}, 270.f},
        {{1, 0, 1}, 45.f}, {{1, 0, -1}, 315.f}, {{0.001f, 0, -0.001f}, 315.f},
    };
    for (const Case& c : cases) EXPECT_NEAR(PlayerController::GetAngle2DFloat(c.v), c.deg, 1e-3f) << c.v.x << "," << c.v.z;
}

TEST_F(PlayerControllerTest, MoveWithZeroLeavesPushAndRotationAlone) {
    LonelyMatch();
    Frames(2);
    local().rb->SetVelocity({0.f, 0.f});
    Quaternion before = local().newRotation;
    local().Move(Vector3::zero());
    // A push given as a force would show up only after a physics step, so one is run before the
    // velocity is read.
    world->scene->physics.Step(0.02f);
    EXPECT_FLOAT_EQ(local().rb->velocity().magnitude(), 0.f);
    EXPECT_EQ(local().newRotation, before);
}

TEST_F(PlayerControllerTest, MoveDownPushesStraightDownAtTheCellsSpeed) {
    LonelyMatch();
    Frames(2);
    local().rb->SetVelocity({0.f, 0.f});
    local().Move({0.f, 0.f, -1.f});
    // The velocity is read without a step in between, because the impulse changes it at once. The
    // input's z has become the world's y.
    Vector2 v = local().rb->velocity();
    // Outside a fixed step the impulse is speed x frame time.
    float expect = local().currentMovementSpeed * world->scene->time.deltaTime() / local().rb->mass();
    EXPECT_NEAR(v.x, 0.f, 1e-4f);
    EXPECT_NEAR(v.y, -expect, 1e-3f);
    EXPECT_NEAR(local().newRotation.zAngle(), 270.f, 1e-2f);
}

TEST_F(PlayerControllerTest, HeldStickReachesACruisingSpeedThatFallsWithMass) {
    LonelyMatch();
    Frames(1);
    // Returns the speed along x that a cell of the given mass settles at. Each run resets place
    // and velocity, so the second call owes nothing to the first.
    auto cruise = [&](int mass) {
        local().currentMass = mass;
        // Turns the new mass into currentMovementSpeed; without it the push would still use the
        // speed of the old mass.
        local().CheckInfo();
        // From the middle of the arena, so no wall is in reach wherever the cell spawned.
        local().transform()->SetPosition({-30.f, 0.f, 0.f});
        // The transform was written directly, so the body has to be given the new pose before the
        // physics steps.
        local().rb->PushPose();
        local().rb->SetVelocity({0.f, 0.f});
        // 120 steps of 0.02 s are 2.4 s of play, time for the speed to level out.
        for (int i = 0; i < 120; ++i) {  // the stick pushes on every fixed step
            local().Move({1.f, 0.f, 0.f});
            world->scene->physics.Step(0.02f);
        }
        return local().rb->velocity().x;
    };
    float small = cruise(10), big = cruise(2000);
    EXPECT_GT(small, 10.f);
    EXPECT_LT(big, small * 0.6f);
    EXPECT_GT(big, 0.f);
}

TEST_F(PlayerControllerTest, BotsIgnoreMovesWhileFrozen) {
    Build();
    StartMatch(GameMode::FFA);
    Frames(1);
    // Index 0 is the local cell, so bots start at 1.
    PlayerController* bot = gm().playerList[1];
    bot->rb->SetVelocity({0.f, 0.f});
    gm().isFreezeAI = true;
    bot->Move({1.f, 0.f, 0.f});
    EXPECT_FLOAT_EQ(bot->rb->velocity().magnitude(), 0.f);
    // The same move must work once the freeze is lifted, which shows that the freeze alone held
    // the bot still.
    gm().isFreezeAI = false;
    bot->Move({1.f, 0.f, 0.f});
    EXPECT_GT(bot->rb->velocity().x, 0.f);
}

TEST_F(PlayerControllerTest, MassToSizeAndSpeed) {
    LonelyMatch();
    PlayerController& p = local();
    const float k = p.sizeMultiplier;
    // Size is mass / k + 0.5, so an empty cell still measures 0.5. From maxMass on it stays at
    // GetMaxCellSize(): three times the mass gives the same size.
    struct Case { int mass; float size; } cases[] = {
        {0, 0.5f}, {10, (10 + 0.5f * k) / k}, {1000, (1000 + 0.5f * k) / k},
        {p.maxMass, p.GetMaxCellSize()}, {p.maxMass * 3, p.GetMaxCellSize()},
    };
    for (const Case& c : cases) {
        p.currentMass = c.mass;
        EXPECT_FLOAT_EQ(p.GetCellSize(), c.size) << c.mass;
    }
    p.currentMass = 1000;
    p.CheckInfo();
    // At mass 1000 the cell is 21 slower than its starting speed.
    EXPECT_FLOAT_EQ(p.currentMovementSpeed, p.startMovementSpeed + 1000 * (-0.021f));
    // Above the largest size the speed keeps falling until its floor.
    p.currentMass = p.maxMass;
    p.CheckInfo();
    float atMax = p.currentMovementSpeed;
    p.currentMass = p.maxMass * 10;
    p.CheckInfo();
    EXPECT_FLOAT_EQ(p.currentMovementSpeed, p.minMovementSpeed);
    // Not strictly less, since the speed may already be at its floor at maxMass.
    EXPECT_LE(p.currentMovementSpeed, atMax);
}

TEST_F(PlayerControllerTest, BotSpeedFactorByPlayerSkillAndMode) {
    Build();
    StartMatch(GameMode::FFA);
    PlayerController* bot = gm().playerList[1];
    // The skill is the human player's, not the bot's: a better player meets faster bots. At each
    // of the three levels battle royale's factor is slightly higher than the other mode's, and
    // Last leaves the speed unscaled.
    struct Case { SkillLevel skill; GameMode mode; float factor; } cases[] = {
        {SkillLevel::Professional, GameMode::FFA, 1.018f}, {SkillLevel::Professional, GameMode::BattleRoyale, 1.022f},
        {SkillLevel::Normal, GameMode::Teams, 0.96f},      {SkillLevel::Normal, GameMode::BattleRoyale, 0.97f},
        {SkillLevel::Beginner, GameMode::Tag, 0.93f},      {SkillLevel::Beginner, GameMode::BattleRoyale, 0.95f},
        {SkillLevel::Last, GameMode::FFA, 1.f},
    };
    for (const Case& c : cases) {
        gm().currentPlayerSkill = c.skill;
        gm().currentGameMode = c.mode;
        bot->currentMass = 500;
        bot->CheckInfo();
        // 500 mass takes 10.5 off the starting speed. The floor is applied before the factor, so a
        // factor below 1 may bring a bot under minMovementSpeed.
        float base = std::max(bot->startMovementSpeed + 500 * (-0.021f), bot->minMovementSpeed);
        EXPECT_FLOAT_EQ(bot->currentMovementSpeed, base * c.factor);
    }
}

TEST_F(PlayerControllerTest, DeadCellKeepsSpeedZero) {
    Build();
    StartMatch(GameMode::FFA);
    PlayerController* bot = gm().playerList[2];
    // Kills the bot with no attacker named.
    bot->TakingDamage(nullptr);
    // CheckInfo() works the speed out from the mass, and a dead cell still has one, so this call
    // must not set it moving again.
    bot->CheckInfo();
    EXPECT_FLOAT_EQ(bot->currentMovementSpeed, 0.f);
    EXPECT_TRUE(bot->isDeath);
}

TEST_F(PlayerControllerTest, ScaleEasesTowardTheSizeOfTheMass) {
    LonelyMatch();
    local().currentMass = 1500;
    // GetCellSize() answers for the new mass at once, while the drawn scale follows over the
    // coming frames.
    float target = local().GetCellSize();
    Frames(1);
    float after1 = local().characterTransform->localScale.x;
    EXPECT_GT(after1, 0.5f);
    EXPECT_LT(after1, target);
    Seconds(1);
    EXPECT_NEAR(local().characterTransform->localScale.x, target, 0.01f);
    EXPECT_FLOAT_EQ(local().characterTransform->localScale.z, 0.f);
    // The circle collider grows with the body.
    Vector2 p = local().transform()->position().xy();
    // The collider's radius is four times the scale. The probe sits half a unit inside that rim
    // and is 0.1 wide, so a circle that had kept its smaller size would miss it.
    float radius = 4.f * target;
    EXPECT_TRUE(local().circleCollider->TestCircle(p + Vector2{radius - 0.5f, 0.f}, 0.1f));
}

TEST_F(PlayerControllerTest, CameraWidensFromTheMatchStartTowardTheZoomOfTheMass) {
    // The scene's zoom values reach the camera.
    scene["camera"]["matchStartSize"] = 20;
    scene["camera"]["zoomBaseSize"] = 30;
    scene["camera"]["zoomMassDivisor"] = 25;
    LonelyMatch();
    // No frame has run since the match started, so the camera still has its starting size.
    EXPECT_FLOAT_EQ(world->camera->orthographicSize, 20.f);
    Seconds(1);
    float after = world->camera->orthographicSize;
    EXPECT_GT(after, 20.f);
    Seconds(20);
    // The target zoom is mass / 25 + 30 less 0.006 per unit of mass; a mass of 100 gives 4 + 30 -
    // 0.6 = 33.4. The long wait lets the easing close to within 0.05 of it.
    float m = static_cast<float>(local().currentMass);
    EXPECT_NEAR(world->camera->orthographicSize, (m / 25.f + 30.f) + m * (-0.006f), 0.05f);
}

TEST_F(PlayerControllerTest, GhostStandsUprightWhateverTheHeading) {
    LonelyMatch();
    local().ChangeCharacterType(CharacterType::Ghost);
    // This heading turns an ordinary cell to 270 degrees, so an unturned ghost shows that its
    // rotation is skipped.
    local().Move({0.f, 0.f, -1.f});
    EXPECT_EQ(local().newRotation, Quaternion::identity());
    EXPECT_FALSE(local().circleCollider->enabled());
    // thisCollider has to follow the change of type, since the circle it stood for is now off.
    EXPECT_EQ(local().thisCollider, static_cast<Collider2D*>(local().ghostCollider));
}

TEST_F(PlayerControllerTest, BlankNicknamesHideTheLabel) {
    for (const char* nick : {"", " ", "   "}) {
        PlayerPrefs::SetString("PlayerNickname", nick);
        LonelyMatch();
        EXPECT_FALSE(local().infoCanvas->gameObject->activeSelf()) << "'" << nick << "'";
        EXPECT_FALSE(local().isInfoCanvasEnabled);
        // Tears the world down so that the next round builds a fresh one under the next nickname.
        world.reset();
    }
    // A name with a letter of more than one byte must reach the label whole.
    PlayerPrefs::SetString("PlayerNickname", "Zoë");
    LonelyMatch();
    EXPECT_TRUE(local().infoCanvas->gameObject->activeSelf());
    EXPECT_EQ(local().nickNameText->text, "Zoë");
}

TEST_F(PlayerControllerTest, ABotsLabelShowsOnlyWhileTheBotIsInView) {
    Build();
    StartMatch(GameMode::FFA);
    // A bot with a name: a nameless one never shows its label.
    PlayerController* bot = *std::find_if(gm().playerList.begin() + 1, gm().playerList.end(),
                                          [](PlayerController* p) { return p->isInfoCanvasEnabled; });
    // Puts the bot at a point, runs one frame so that its visibility is worked out again, and
    // returns whether its label shows.
    auto placeAt = [&](Vector2 p) {
        bot->transform()->SetPosition({p.x, p.y, 0.f});
        bot->rb->PushPose();
        Frames(1);
        return bot->infoCanvas->gameObject->activeSelf();
    };
    const Vector2 view = gm().mainCamera->transform()->position().xy();
    const Vector2 inView = view + Vector2{0.f, 9.f}, away = view + Vector2{400.f, 0.f};
    EXPECT_TRUE(placeAt(inView));
    EXPECT_FALSE(placeAt(away));
    // A respawn shows the label at once; out of view it goes again.
    bot->Initialize();
    // Placed again because a respawn may have moved the bot.
    EXPECT_FALSE(placeAt(away));
    EXPECT_TRUE(placeAt(inView));
}

TEST_F(PlayerControllerTest, BotLabelTextComesAfterItsIndexTimesEightyMilliseconds) {
    Build();
    StartMatch(GameMode::FFA);
    // Index 10 means a wait of 800 ms, so the label must still be blank at 0.7 s and filled at 0.9
    // s.
    PlayerController* bot = gm().playerList[10];
    bot->name = "Lyra";
    // Blanked first, or text left from the match start could pass for the new label.
    bot->nickNameText->text = "";
    bot->Initialize();
    Seconds(0.7);
    EXPECT_EQ(bot->nickNameText->text, "");
    Seconds(0.2);
    EXPECT_EQ(bot->nickNameText->text, "Lyra");
}

TEST_F(PlayerControllerTest, BotStartingMassesByMode) {
    Build();
    // A new server deals masses below 2000; a bot that comes back in tag starts below 1500.
    for (GameMode mode : {GameMode::FFA, GameMode::Teams, GameMode::Tag}) {
        StartMatch(mode);
        for (size_t i = 1; i < gm().playerList.size(); ++i) EXPECT_LT(gm().playerList[i]->currentMass, 2000);
        LeaveResult();
    }
    // Repeated because each respawn deals a new mass, and a single one under the limit would prove
    // little.
    for (int i = 0; i < 30; ++i) {
        gm().playerList[3]->Initialize();
        EXPECT_LT(gm().playerList[3]->currentMass, 1500);
    }
    StartMatch(GameMode::BattleRoyale);
    for (size_t i = 1; i < gm().playerList.size(); ++i) EXPECT_LT(gm().playerList[i]->currentMass, 200);
    // A bot coming back in battle royale keeps the minimum mass.
    gm().playerList[4]->Initialize();
    EXPECT_EQ(gm().playerList[4]->currentMass, gm().playerList[4]->minMass);
}

TEST_F(PlayerControllerTest, SpawnSearchInACrowdedArenaStillReturns) {
    scene["arena"]["areaRangeX"] = {-20, 20};
    scene["arena"]["areaRangeY"] = {-20, 20};
    scene["farm"]["foodCount"] = 10;
    scene["farm"]["megaFoodCount"] = 0;
    scene["farm"]["ghostBonusCount"] = 2;
    scene["farm"]["portalCount"] = 2;
    Build();
    StartMatch(GameMode::FFA);  // every spot is within 40 of another cell
    Seconds(1);
    // Getting this far is the main check: a spawn search that insisted on a free spot would hang
    // in StartMatch() instead of failing an expectation.
    for (PlayerController* p : gm().playerList) {
        Vector3 pos = p->transform()->position();
        EXPECT_GE(pos.x, -20.f);
        EXPECT_LE(pos.x, 20.f);
    }
}

TEST_F(PlayerControllerTest, FoodGainTables) {
    Build();
    StartMatch(GameMode::FFA);
    PlayerController& me = local();
    PlayerController& bot = *gm().playerList[1];
    // Rows sit on either side of each step, and heavier cells gain less: in free-for-all the
    // player gets 4 at 299 and 3 at 301, a bot 2 at 749 and 1 at 750. Where rows skip the round
    // number, as at 300, the exact edge is left open. In battle royale the skill moves the steps
    // too, and Last gains nothing.
    struct Case { GameMode mode; SkillLevel skill; bool isBot; int mass; int gain; } cases[] = {
        {GameMode::FFA, SkillLevel::Normal, false, 299, 4},
        {GameMode::FFA, SkillLevel::Normal, false, 301, 3},
        {GameMode::FFA, SkillLevel::Normal, false, 751, 2},
        {GameMode::Teams, SkillLevel::Beginner, false, 1500, 1},
        {GameMode::FFA, SkillLevel::Professional, true, 749, 2},
        {GameMode::Tag, SkillLevel::Professional, true, 750, 1},
        {GameMode::BattleRoyale, SkillLevel::Professional, true, 5000, 3},
        {GameMode::BattleRoyale, SkillLevel::Normal, true, 499, 3},
        {GameMode::BattleRoyale, SkillLevel::Normal, true, 500, 2},
        {GameMode::BattleRoyale, SkillLevel::Beginner, true, 10, 2},
        {GameMode::BattleRoyale, SkillLevel::Professional, false, 249, 3},
        {GameMode::BattleRoyale, SkillLevel::Professional, false, 251, 2},
        {GameMode::BattleRoyale, SkillLevel::Professional, false, 750, 1},
        {GameMode::BattleRoyale, SkillLevel::Normal, false, 999, 2},
        {GameMode::BattleRoyale, SkillLevel::Normal, false, 1000, 1},
        {GameMode::BattleRoyale, SkillLevel::Beginner, false, 1499, 2},
        {GameMode::BattleRoyale, SkillLevel::Beginner, false, 1500, 1},
        {GameMode::BattleRoyale, SkillLevel::Last, false, 10, 0},
        {GameMode::BattleRoyale, SkillLevel::Last, true, 10, 0},
    };
    for (const Case& c : cases) {
        gm().currentGameMode = c.mode;
        gm().currentPlayerSkill = c.skill;
        PlayerController& p = c.isBot ? bot : me;
        // FoodGain() reads mass, mode and skill when called, so no CheckInfo() is needed here.
        p.currentMass = c.mass;
        EXPECT_EQ(p.FoodGain(), c.gain) << ToString(c.mode) << " " << ToString(c.skill) << " bot=" << c.isBot << " m=" << c.mass;
    }
}

TEST_F(PlayerControllerTest, MegaFoodGainTable) {
    Build();
    StartMatch(GameMode::FFA);
    // Battle royale pays the player less at every skill listed for both modes. A beginner's 600
    // halves at mass 1750, and a bot gets 300 even at mass 10.
    struct Case { GameMode mode; SkillLevel skill; bool isBot; int mass; int gain; } cases[] = {
        {GameMode::FFA, SkillLevel::Professional, false, 10, 400}, {GameMode::BattleRoyale, SkillLevel::Professional, false, 10, 300},
        {GameMode::FFA, SkillLevel::Normal, false, 10, 500},       {GameMode::BattleRoyale, SkillLevel::Normal, false, 10, 350},
        {GameMode::FFA, SkillLevel::Beginner, false, 1749, 600},   {GameMode::BattleRoyale, SkillLevel::Beginner, false, 10, 450},
        {GameMode::FFA, SkillLevel::Beginner, false, 1750, 300},   {GameMode::FFA, SkillLevel::Beginner, true, 10, 300},
        {GameMode::FFA, SkillLevel::Last, false, 10, 0},
    };
    for (const Case& c : cases) {
        gm().currentGameMode = c.mode;
        gm().currentPlayerSkill = c.skill;
        PlayerController& p = c.isBot ? *gm().playerList[1] : local();
        p.currentMass = c.mass;
        EXPECT_EQ(p.MegaFoodGain(), c.gain);
    }
}

TEST_F(PlayerControllerTest, TouchingFoodEatsItAndTheCellGrows) {
    scene["match"]["playerCount"] = 1;
    scene["farm"]["foodCount"] = 1;
    scene["farm"]["megaFoodCount"] = 1;
    scene["farm"]["ghostBonusCount"] = 0;
    scene["farm"]["portalCount"] = 0;
    Build();
    StartMatch(GameMode::FFA);
    // Fixes the gain at the 4 expected below, which in this mode holds for a mass under 300.
    gm().currentPlayerSkill = SkillLevel::Normal;
    FarmManager& fm = *world->farmManager;
    GameObject* food = fm.foods[0]->gameObject;
    GameObject* mega = fm.megaFoods[0];
    Vector3 at = local().transform()->position();
    food->transform.localPosition = at;
    // The food was moved by writing its transform, so its collider has to be told before a contact
    // can happen.
    food->GetComponent<Collider2D>()->SyncPose();
    int before = local().currentMass;
    Frames(3);
    EXPECT_FALSE(food->activeSelf());
    // Asserted, since the next line indexes the list. Eaten food is switched off and kept there,
    // not destroyed, so the pointer stays good.
    ASSERT_EQ(fm.inActiveFoods.size(), 1u);
    EXPECT_EQ(fm.inActiveFoods[0], food);
    EXPECT_EQ(local().currentMass, before + 4);
    EXPECT_EQ(local().maxScore, local().currentMass);
    // A ghost leaves mega food where it is.
    local().ChangeCharacterType(CharacterType::Ghost);
    mega->transform.localPosition = local().transform()->position();
    mega->GetComponent<Collider2D>()->SyncPose();
    Frames(3);
    // The mega food lies right on the ghost, so only the change of type keeps it from being eaten.
    EXPECT_TRUE(mega->activeSelf());
}

TEST_F(PlayerControllerTest, NegativeGainsStopAtZeroAndMaxScoreHolds) {
    // A small cap brings the boost's upper limit within reach of the table below.
    scene["cell"]["maxMass"] = 4000;
    LonelyMatch();
    local().EatFood(500);
    int best = local().maxScore;
    // Far more than the cell has, so the mass must stop at 0 instead of going negative.
    local().EatFood(-100000);
    EXPECT_EQ(local().currentMass, 0);
    EXPECT_EQ(local().maxScore, best);
    // The boost impulse follows the mass, in single precision.
    struct Case { int mass; int boost; } cases[] = {{0, 100}, {1000, 120}, {100000, 100 + 4000 / 50}};
    // The boost is 100 + mass / 50 with the mass capped at maxMass: 1000 gives 120, and 100000
    // counts as 4000 and gives 180.
    for (const Case& c : cases) {
        local().currentMass = c.mass;
        local().CheckBoostSpeed();
        EXPECT_NEAR(local().boostSpeed, c.boost, 1) << c.mass;
    }
}
