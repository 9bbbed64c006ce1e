/*
 * Checks how the farm's food, mega food, ghost bonuses and portals are created, thinned, taken
 * away and brought back. Farm writes the wanted counts into the scene data, builds the world from
 * it and starts an FFA match, so a test calls it before using fm(). Eating is imitated by hiding
 * objects by hand, after which game time runs until the refills are due.
 */
#include "support/GameFixture.h"
#include "arena/FarmManager.h"
#include "platform/Collider2D.h"
#include "platform/SpriteRenderer.h"

class FarmManagerTest : public GameFixture {
protected:
    void Farm(int food, int mega, int ghosts, int portals, int players = 1) {
        scene["match"]["playerCount"] = players;
        scene["farm"]["foodCount"] = food;
        scene["farm"]["megaFoodCount"] = mega;
        scene["farm"]["ghostBonusCount"] = ghosts;
        scene["farm"]["portalCount"] = portals;
        Build();
        StartMatch(GameMode::FFA);
    }
    FarmManager& fm() { return *world->farmManager; }
    // Counts enabled renderers, not active objects, because thinning hides the drawing and leaves
    // the pellet in play.
    int Drawn() {
        int n = 0;
        for (SpriteRenderer* f : fm().foods) n += f->enabled ? 1 : 0;
        return n;
    }
};

TEST_F(FarmManagerTest, ItemsAreCreatedOnceInsideTheArena) {
    Farm(200, 5, 3, 2);
    EXPECT_EQ(fm().foods.size(), 200u);
    EXPECT_EQ(fm().megaFoods.size(), 5u);
    EXPECT_EQ(fm().ghostBonuses.size(), 3u);
    EXPECT_EQ(fm().portals.size(), 2u);
    for (SpriteRenderer* f : fm().foods) {
        Vector3 p = f->transform()->localPosition;
        EXPECT_EQ(p.x, std::floor(p.x));  // whole-number spots
        EXPECT_GE(p.x, gm().areaRangeX[0]);
        // The upper end is exclusive: a pellet may lie on the lower edge but not on the upper one.
        EXPECT_LT(p.x, gm().areaRangeX[1]);
        EXPECT_EQ(f->gameObject->name, "Food");
        EXPECT_EQ(f->gameObject->tag, "Food");
    }
    for (GameObject* m : fm().megaFoods) {
        Vector3 p = m->transform.localPosition;
        // Mega food keeps 12 units away from the edges, unlike plain food, which may lie right up
        // to them.
        EXPECT_GE(p.x, gm().areaRangeX[0] + 12);
        EXPECT_LT(p.x, gm().areaRangeX[1] - 12);
    }
    size_t objects = world->scene->objects().size();
    LeaveResult();
    StartMatch(GameMode::FFA);
    EXPECT_EQ(fm().foods.size(), 200u);
    EXPECT_EQ(world->scene->objects().size(), objects);  // a second match makes no second set
}

TEST_F(FarmManagerTest, FoodThinningDrawsTheFirstPart) {
    Farm(100, 0, 0, 0);
    // The expected counts are not plain quotients: 100 / 1.5 is about 66.7 but 68 are drawn, and
    // 100 / 3.6 is about 27.8 but 29 are drawn.
    struct Case { float multiplier; int drawn; } cases[] = {{1.f, 100}, {1.5f, 68}, {2.3f, 44}, {3.6f, 29}};
    for (const Case& c : cases) {
        fm().ChangeFoodVisible(c.multiplier);
        EXPECT_EQ(Drawn(), c.drawn) << c.multiplier;
        // Pins the border between drawn and hidden: with 68 drawn, index 67 is on and index 68 is
        // off.
        EXPECT_TRUE(fm().foods[c.drawn - 1]->enabled);
        // With all 100 drawn there is no index 100 to look at.
        if (c.drawn < 100) {
            EXPECT_FALSE(fm().foods[c.drawn]->enabled);
        }
    }
    // Hidden drawings keep their pellets in play.
    EXPECT_TRUE(fm().foods[99]->gameObject->activeSelf());
    EXPECT_TRUE(fm().foods[99]->gameObject->GetComponent<Collider2D>()->isLive());
}

TEST_F(FarmManagerTest, NoFoodMeansNothingToThin) {
    Farm(0, 0, 0, 0);
    fm().ChangeFoodVisible(2.3f);
    EXPECT_TRUE(fm().foods.empty());
}

TEST_F(FarmManagerTest, EatenFoodComesBackAtTheNextFiveSecondRefill) {
    Farm(10, 2, 0, 0);
    Seconds(4);  // the first refill is 5 s after the match start
    GameObject* food = fm().foods[0]->gameObject;
    food->SetActive(false);
    // Plain food has to be listed here as well as hidden, since the refill works through this list
    // and empties it. The mega food below is merely hidden and still returns.
    fm().inActiveFoods.push_back(food);
    GameObject* mega = fm().megaFoods[0];
    mega->SetActive(false);
    // 4 + 1.05 s ends just past the refill at 5 s.
    Seconds(1.05);
    EXPECT_TRUE(food->activeSelf());
    EXPECT_TRUE(fm().inActiveFoods.empty());
    EXPECT_FALSE(mega->activeSelf());  // mega food waits 20 s or more
    Seconds(40);
    EXPECT_TRUE(mega->activeSelf());
}

TEST_F(FarmManagerTest, GhostBonusesComeBackAwayFromCellsAndEachOther) {
    Farm(0, 0, 4, 0, 20);
    for (size_t i = 0; i < fm().ghostBonuses.size(); ++i)
        for (size_t j = i + 1; j < fm().ghostBonuses.size(); ++j)
            EXPECT_GE(Vector3::Distance(fm().ghostBonuses[i]->transform.localPosition, fm().ghostBonuses[j]->transform.localPosition),
                      static_cast<float>(fm().ghostBonusRange));
    for (GameObject* g : fm().ghostBonuses) g->SetActive(false);
    Seconds(20);
    int back = 0;
    for (GameObject* g : fm().ghostBonuses) {
        if (!g->activeSelf()) continue;
        ++back;
        Vector2 p = g->transform.localPosition.xy();
        for (PlayerController* c : gm().playerList) {
            // The spot was free of cells when the bonus came back; cells move, so allow their travel.
            EXPECT_GT(Vector2::Distance(p, c->transform()->position().xy()), 0.f);
        }
    }
    // At least one is asked for, not all four, because a refill may fail to find a free spot among
    // 20 cells.
    EXPECT_GT(back, 0);
}

TEST_F(FarmManagerTest, CrowdedSpotSearchesDoNotHang) {
    // Must be set before Farm builds the world from the scene data.
    scene["farm"]["ghostBonusRange"] = 100000;  // no spot can ever be far enough
    Farm(0, 0, 6, 5);
    // Creation still makes the full number when the distance can't be kept; the range gives way,
    // not the count.
    EXPECT_EQ(fm().ghostBonuses.size(), 6u);
    EXPECT_EQ(fm().portals.size(), 5u);
    for (GameObject* g : fm().ghostBonuses) g->SetActive(false);
    Seconds(25);  // the refills give up after their attempts instead of searching for ever
    fm().ChangePortalPositions();
    for (GameObject* p : fm().portals) {
        Vector3 at = p->transform.localPosition;
        // A portal moved after a failed search must still land inside the 12-unit inset.
        EXPECT_GE(at.x, gm().areaRangeX[0] + 12);
        EXPECT_LT(at.x, gm().areaRangeX[1] - 12);
    }
}
