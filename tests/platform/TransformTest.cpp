/*
 * Checks how a tree of transforms turns local values into world ones, and how reparenting changes
 * pose and visibility. The first tests place objects under moved, turned and scaled parents and
 * compare the results with values worked out by hand. The later ones count the enable and disable
 * calls a component hears while objects are hidden, shown and moved between parents, first through
 * a fixed list of steps and then through a long seeded random walk checked against a plain walk up
 * the parents.
 */
#include <gtest/gtest.h>
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include <random>
#include <vector>

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Counts the calls it hears, so a test can tell a real change of visibility from a repeated or
// missing notice. Both counters only grow, which is why the expected values in the tests are
// running totals.
class Switches : public Component {
public:
    using Component::Component;
    int enabled = 0, disabled = 0;
    void OnEnable() override { ++enabled; }
    void OnDisable() override { ++disabled; }
};
}  // namespace

TEST(Transform, WorldValuesComposeThroughParents) {
    Scene s;
    GameObject* root = s.CreateObject("root");
    root->transform.localPosition = {10.f, 0.f, 0.f};
    root->transform.localRotation = Quaternion::AngleAxis(90.f, {0, 0, 1});
    root->transform.localScale = {2.f, 2.f, 1.f};
    GameObject* mid = s.CreateObject("mid", &root->transform);
    mid->transform.localPosition = {1.f, 0.f, 0.f};  // 2 units along the root's turned x axis
    mid->transform.localScale = {3.f, 0.5f, 1.f};
    GameObject* leaf = s.CreateObject("leaf", &mid->transform);
    leaf->transform.localPosition = {0.f, 2.f, 0.f};

    ExpectNear(mid->transform.position(), {10.f, 2.f, 0.f});
    // Scales multiply axis by axis down the chain: 2 * 3 = 6 and 2 * 0.5 = 1.
    ExpectNear(mid->transform.lossyScale(), {6.f, 1.f, 1.f});
    ExpectNear(leaf->transform.position(), {8.f, 2.f, 0.f});  // (0, 2) scaled to (0, 2), turned to (-2, 0)
    ExpectNear(leaf->transform.lossyScale(), {6.f, 1.f, 1.f});
    EXPECT_NEAR(leaf->transform.rotation().zAngle(), 90.f, 1e-3f);
    // The inverse undoes the root's steps in reverse order: (8, 2) less (10, 0) is (-2, 2), turned
    // back by 90 degrees it is (2, 2), and divided by the scale of 2 it is (1, 1).
    ExpectNear(root->transform.InverseTransformPoint(leaf->transform.position()), {1.f, 1.f, 0.f});

    // Placing in world space writes the matching local values.
    leaf->transform.SetPosition({10.f, 5.f, 0.f});
    ExpectNear(leaf->transform.position(), {10.f, 5.f, 0.f});
    leaf->transform.SetRotation(Quaternion::AngleAxis(30.f, {0, 0, 1}));
    EXPECT_NEAR(leaf->transform.rotation().zAngle(), 30.f, 1e-3f);
    // The local angle is the world angle less the parents' turn, 30 - 90 = -60, and Euler angles
    // are reported as a positive turn, so 300.
    EXPECT_NEAR(leaf->transform.localEulerAngles().z, 300.f, 1e-3f);
}

TEST(Transform, SetParentKeepsTheWorldPoseOnlyWhenAsked) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        Scene s;
        GameObject* parent = s.CreateObject("parent");
        parent->transform.localPosition = {5.f, -3.f, 0.f};
        parent->transform.localRotation = Quaternion::AngleAxis(180.f, {0, 0, 1});
        parent->transform.localScale = {0.5f, 0.5f, 1.f};
        GameObject* go = s.CreateObject("go");
        go->transform.localPosition = {1.f, 1.f, 0.f};
        go->transform.localRotation = Quaternion::AngleAxis(45.f, {0, 0, 1});
        go->transform.localScale = {2.f, 4.f, 1.f};

        go->transform.SetParent(&parent->transform, keep);
        ASSERT_EQ(go->transform.parent(), &parent->transform);
        ASSERT_EQ(parent->transform.children().size(), 1u);
        if (keep) {
            ExpectNear(go->transform.position(), {1.f, 1.f, 0.f});
            EXPECT_NEAR(go->transform.rotation().zAngle(), 45.f, 1e-3f);
            ExpectNear(go->transform.lossyScale(), {2.f, 4.f, 1.f});
            ExpectNear(go->transform.localPosition, {8.f, -8.f, 0.f});  // (-4, 4) turned half a circle, doubled
        } else {
            ExpectNear(go->transform.localPosition, {1.f, 1.f, 0.f});
            // The untouched local (1, 1) now goes through the new parent: halved to (0.5, 0.5),
            // turned half a circle to (-0.5, -0.5), then moved by (5, -3).
            ExpectNear(go->transform.position(), {4.5f, -3.5f, 0.f});
            EXPECT_NEAR(go->transform.rotation().zAngle(), 225.f, 1e-3f);
            ExpectNear(go->transform.lossyScale(), {1.f, 2.f, 1.f});
        }
        // Back to the root keeps the world pose too.
        Vector3 world = go->transform.position();
        // Without a parent local and world space are the same, so the kept world position must
        // also turn up as the local one.
        go->transform.SetParent(nullptr, true);
        EXPECT_TRUE(parent->transform.children().empty());
        ExpectNear(go->transform.position(), world);
        ExpectNear(go->transform.localPosition, world);
    }
}

TEST(Transform, MovingUnderAHiddenParentHidesAndMovingBackShows) {
    Scene s;
    GameObject* shown = s.CreateObject("shown");
    GameObject* hidden = s.CreateObject("hidden");
    hidden->SetActive(false);
    GameObject* go = s.CreateObject("go", &shown->transform);
    GameObject* child = s.CreateObject("child", &go->transform);
    GameObject* hiddenChild = s.CreateObject("hiddenChild", &go->transform);
    hiddenChild->SetActive(false);
    // Adding a component to a shown object counts no OnEnable, so both counters start from zero
    // and the first call heard is the OnDisable of the first move.
    auto* a = go->AddComponent<Switches>();
    auto* b = child->AddComponent<Switches>();
    auto* c = hiddenChild->AddComponent<Switches>();

    // The counts are totals since the start, not per step. They rise only where the object's
    // visibility really flips, so the two moves between shown places differ in parent but not in
    // counts.
    struct Step { Transform* to; bool active; int enabled, disabled; } steps[] = {
        {&hidden->transform, false, 0, 1},
        {nullptr, true, 1, 1},  // to the root
        {&shown->transform, true, 1, 1},  // shown to shown: nothing changes
        {&hidden->transform, false, 1, 2},
        {&shown->transform, true, 2, 2},
    };
    for (const auto& st : steps) {
        go->transform.SetParent(st.to);
        EXPECT_EQ(go->activeInHierarchy(), st.active);
        EXPECT_EQ(child->activeInHierarchy(), st.active);
        EXPECT_TRUE(go->activeSelf());
        for (Switches* sw : {a, b}) {
            EXPECT_EQ(sw->enabled, st.enabled);
            EXPECT_EQ(sw->disabled, st.disabled);
        }
        // A child hidden on its own stays hidden and hears nothing.
        EXPECT_FALSE(hiddenChild->activeInHierarchy());
        // Neither counter can go below zero, so a sum of zero proves that both are.
        EXPECT_EQ(c->enabled + c->disabled, 0);
    }
    // Showing the hidden parent with the object under it shows the object.
    go->transform.SetParent(&hidden->transform);
    hidden->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(b->enabled, 3);
    EXPECT_EQ(b->disabled, 3);
}

TEST(Transform, ActiveInHierarchyStaysRightThroughReparentingAndNestedToggles) {
    // Random reparenting (never under its own subtree) and show/hide of any node of a small tree:
    // after every step each object is active exactly when it and all its parents are shown, and
    // each component has heard one OnDisable more than OnEnable exactly while hidden.
    Scene s;
    constexpr int kObjects = 12;
    std::vector<GameObject*> objects;
    std::vector<Switches*> switches;
    for (int i = 0; i < kObjects; ++i) {
        // Parents have a lower index than their children, so the pointer is already in the list:
        // object 5 goes under object 2, and objects 1 and 2 under object 0.
        Transform* parent = i == 0 ? nullptr : &objects[(i - 1) / 2]->transform;  // a binary tree
        objects.push_back(s.CreateObject("n" + std::to_string(i), parent));
        switches.push_back(objects.back()->AddComponent<Switches>());
    }
    // Walks up from t and also answers true when t is the root itself, so one test rules out both
    // an object becoming its own parent and a cycle, on which the upward walks here would never
    // end.
    auto inSubtree = [](const Transform* t, const Transform* root) {
        for (; t; t = t->parent())
            if (t == root) return true;
        return false;
    };
    // A fixed seed gives the same walk on every run, so a failure reported at some step can be
    // reproduced.
    std::mt19937 rng(7u);
    for (int step = 0; step < 2000; ++step) {
        GameObject* go = objects[rng() % kObjects];
        if (rng() % 2 == 0) {
            go->SetActive(!go->activeSelf());
        } else {
            GameObject* to = objects[rng() % kObjects];
            // One time in five the object goes to the top level whatever was drawn. It also goes
            // there when the drawn target lies in its own subtree.
            Transform* p = rng() % 5 == 0 || inSubtree(&to->transform, &go->transform) ? nullptr : &to->transform;
            go->transform.SetParent(p, rng() % 2 == 0);
        }
        for (int i = 0; i < kObjects; ++i) {
            bool shown = true;
            // Works out the expected answer from the activeSelf flags alone, independently of
            // whatever the objects keep about their place in the hierarchy.
            for (const Transform* t = &objects[i]->transform; t; t = t->parent()) shown = shown && t->gameObject->activeSelf();
            ASSERT_EQ(objects[i]->activeInHierarchy(), shown) << "object " << i << " after step " << step;
            // Since adding the component counted nothing, a shown object has equal counts and a
            // hidden one is a single OnDisable ahead. A doubled or lost call breaks this at the
            // very step it happens.
            ASSERT_EQ(switches[i]->disabled - switches[i]->enabled, shown ? 0 : 1) << "object " << i << " after step " << step;
        }
    }
    // The walk got around: deep chains were hidden and shown many times.
    int toggles = 0;
    // Guards against a walk that passes because hardly anything changed.
    for (Switches* sw : switches) toggles += sw->enabled;
    EXPECT_GT(toggles, 500);
}
