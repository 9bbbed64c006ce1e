#include <gtest/gtest.h>
#include "platform/BoxCollider2D.h"
#include "platform/CircleCollider2D.h"
#include "platform/Collider2D.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/PolygonCollider2D.h"
#include "platform/Rigidbody2D.h"
#include "platform/Scene.h"
#include <box2d/box2d.h>
#include <cmath>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace {
constexpr double kFrame = 1.0 / 60;

// Counts the contact reports of its object. Enter and stay reports must never reach a party
// that is already hidden or switched off.
class Ear : public Component {
public:
    using Component::Component;
    int triggerEnter = 0, triggerExit = 0, collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    int deadParty = 0;
    std::function<void(Collider2D*)> onEnter, onStay;

    void OnTriggerEnter2D(Collider2D* o) override { Live(o); ++triggerEnter; if (onEnter) onEnter(o); }
    void OnTriggerExit2D(Collider2D*) override { ++triggerExit; }
    void OnCollisionEnter2D(Collider2D* o) override { Live(o); ++collisionEnter; if (onEnter) onEnter(o); }
    void OnCollisionStay2D(Collider2D* o) override { Live(o); ++collisionStay; if (onStay) onStay(o); }
    void OnCollisionExit2D(Collider2D*) override { ++collisionExit; }
    int enters() const { return triggerEnter + collisionEnter; }
    int exits() const { return triggerExit + collisionExit; }

private:
    void Live(Collider2D* other) {
        bool selfLive = false;
        for (auto& c : gameObject->components())
            if (auto* col = dynamic_cast<Collider2D*>(c.get())) selfLive |= col->isLive();
        if (!selfLive || !other->isLive()) ++deadParty;
    }
};

void Frames(Scene& s, int frames) {
    for (int i = 0; i < frames; ++i) s.Frame(kFrame);
}

GameObject* Place(Scene& s, const char* name, Vector2 at, int layer = 0, Transform* parent = nullptr) {
    GameObject* go = s.CreateObject(name, parent);
    go->layer = layer;
    go->transform.SetPosition({at.x, at.y, 0.f});
    return go;
}

// A dynamic round body, as a cell is.
GameObject* Cell(Scene& s, Vector2 at, float radius, int layer = 0, Transform* scaleSource = nullptr) {
    GameObject* go = Place(s, "cell", at, layer);
    Rigidbody2D::Def def;
    def.type = BodyType::Dynamic;
    go->AddComponent<Rigidbody2D>(def);
    go->AddComponent<CircleCollider2D>(radius, false, scaleSource);
    go->AddComponent<Ear>();
    return go;
}

// A static box, solid (a wall) or a trigger (an item).
GameObject* Box(Scene& s, Vector2 at, Vector2 size, bool trigger, int layer = 0, Transform* parent = nullptr) {
    GameObject* go = Place(s, trigger ? "item" : "wall", at, layer, parent);
    go->AddComponent<BoxCollider2D>(size, trigger);
    go->AddComponent<Ear>();
    return go;
}

Ear* EarOf(GameObject* go) { return go->GetComponent<Ear>(); }
}  // namespace

TEST(PhysicsWorld, CollidersFollowTheScaleOfTheirScaleSource) {
    enum class Grower { CellBody, TriggerOnScaledParent };
    for (Grower g : {Grower::CellBody, Grower::TriggerOnScaledParent}) {
        SCOPED_TRACE(static_cast<int>(g));
        Scene s;
        GameObject* a;
        GameObject* other;
        Transform* scaled;
        if (g == Grower::CellBody) {
            // The body node that carries the look is what grows; the collider reads its scale.
            GameObject* holder = s.CreateObject("holder");
            a = Cell(s, {0.f, 0.f}, 4.f, 0, &holder->transform);
            holder->transform.SetParent(&a->transform, false);
            scaled = &holder->transform;
            other = Box(s, {12.f, 0.f}, {4.f, 4.f}, true);  // spans x 10..14
        } else {
            // A growing trigger that rides on a scaled parent, like a bomb's blast.
            GameObject* pivot = s.CreateObject("pivot");
            a = Place(s, "blast", {0.f, 0.f}, 0, &pivot->transform);
            auto* c = a->AddComponent<CircleCollider2D>(4.f, true);
            c->followTransform = true;
            a->AddComponent<Ear>();
            scaled = &pivot->transform;
            other = Cell(s, {12.f, 0.f}, 2.f);  // spans x 10..14
        }
        Frames(s, 10);
        EXPECT_EQ(EarOf(a)->enters(), 0);
        std::vector<Collider2D*> hits;
        s.physics.OverlapCircleAll({11.f, 0.f}, 0.5f, ~0u, hits);
        EXPECT_EQ(hits.size(), 1u);  // only the far one

        scaled->localScale = {3.f, 3.f, 1.f};  // radius 12 now reaches past x = 10
        Frames(s, 5);
        EXPECT_EQ(EarOf(a)->triggerEnter, 1);
        EXPECT_EQ(EarOf(other)->triggerEnter, 1);
        s.physics.OverlapCircleAll({11.f, 0.f}, 0.5f, ~0u, hits);
        EXPECT_EQ(hits.size(), 2u);

        scaled->localScale = {1.f, 1.f, 1.f};
        Frames(s, 5);
        EXPECT_EQ(EarOf(a)->triggerExit, 1);
        EXPECT_EQ(EarOf(other)->triggerExit, 1);
    }
}

TEST(PhysicsWorld, TriggerEnterAndExitReachBothObjects) {
    Scene s;
    GameObject* cell = Cell(s, {-20.f, 0.f}, 2.f);
    GameObject* item = Box(s, {0.f, 0.f}, {4.f, 4.f}, true);
    struct Step { Vector2 at; int enter, exit; } steps[] = {
        {{-20.f, 0.f}, 0, 0}, {{0.f, 1.f}, 1, 0}, {{0.5f, 0.f}, 1, 0}, {{20.f, 0.f}, 1, 1}, {{1.f, 1.f}, 2, 1},
    };
    for (const auto& st : steps) {
        cell->transform.SetPosition({st.at.x, st.at.y, 0.f});
        Frames(s, 4);
        for (GameObject* go : {cell, item}) {
            SCOPED_TRACE(go->name + " at " + std::to_string(st.at.x));
            EXPECT_EQ(EarOf(go)->triggerEnter, st.enter);
            EXPECT_EQ(EarOf(go)->triggerExit, st.exit);
            EXPECT_EQ(EarOf(go)->collisionEnter + EarOf(go)->collisionStay, 0);  // a trigger never collides
        }
    }
    // Nothing solid happened: the cell was not pushed away.
    EXPECT_NEAR(cell->transform.position().x, 1.f, 1e-4f);
}

TEST(PhysicsWorld, TouchingSolidsReportEnterThenStayEveryStepThenExit) {
    Scene s;
    GameObject* cell = Cell(s, {-30.f, 0.f}, 5.f);
    GameObject* wall = Box(s, {0.f, 0.f}, {4.f, 40.f}, false);
    Frames(s, 3);
    EXPECT_EQ(EarOf(cell)->collisionEnter, 0);
    cell->transform.SetPosition({-6.f, 0.f, 0.f});  // 1 unit into the wall
    int before = s.physics.stepCount();
    Frames(s, 60);
    int steps = s.physics.stepCount() - before;  // the contact begins on the first of them
    for (GameObject* go : {cell, wall}) {
        SCOPED_TRACE(go->name);
        EXPECT_EQ(EarOf(go)->collisionEnter, 1);
        EXPECT_EQ(EarOf(go)->collisionStay, steps);
        EXPECT_EQ(EarOf(go)->collisionExit, 0);
    }
    // The wall pushed the cell out of itself.
    EXPECT_LT(cell->transform.position().x, -6.9f);
    cell->transform.SetPosition({-30.f, 0.f, 0.f});
    Frames(s, 10);
    for (GameObject* go : {cell, wall}) {
        EXPECT_EQ(EarOf(go)->collisionExit, 1);
        EXPECT_EQ(EarOf(go)->collisionStay, steps);
    }
}

TEST(PhysicsWorld, HidingOrSwitchingOffEndsContactsAndReportsTheEnd) {
    enum class Off { HideCell, HideItem, HideItemParent, DisableCellCollider, DisableItemCollider };
    for (bool trigger : {true, false}) {
        for (Off off : {Off::HideCell, Off::HideItem, Off::HideItemParent, Off::DisableCellCollider,
                        Off::DisableItemCollider}) {
            SCOPED_TRACE(testing::Message() << "trigger " << trigger << " way " << static_cast<int>(off));
            Scene s;
            GameObject* parent = s.CreateObject("parent");
            GameObject* cell = Cell(s, {0.f, 0.f}, 3.f);
            GameObject* item = Box(s, {4.f, 0.f}, {4.f, 4.f}, trigger, 0, &parent->transform);
            Frames(s, 3);
            ASSERT_EQ(EarOf(cell)->enters(), 1);
            ASSERT_EQ(EarOf(item)->enters(), 1);
            auto apply = [&](bool on) {
                switch (off) {
                    case Off::HideCell: cell->SetActive(on); break;
                    case Off::HideItem: item->SetActive(on); break;
                    case Off::HideItemParent: parent->SetActive(on); break;
                    case Off::DisableCellCollider: cell->GetComponent<Collider2D>()->SetEnabled(on); break;
                    case Off::DisableItemCollider: item->GetComponent<Collider2D>()->SetEnabled(on); break;
                }
            };
            apply(false);
            Frames(s, 1);
            int stays = EarOf(cell)->collisionStay;
            Frames(s, 20);
            for (GameObject* go : {cell, item}) {
                SCOPED_TRACE(go->name);
                EXPECT_EQ(EarOf(go)->exits(), 1);
                EXPECT_EQ(EarOf(go)->enters(), 1);
            }
            EXPECT_EQ(EarOf(cell)->collisionStay, stays);
            // The body kept still while hidden; showing it again starts a new contact.
            cell->transform.SetPosition({0.f, 0.f, 0.f});
            apply(true);
            Frames(s, 3);
            for (GameObject* go : {cell, item}) {
                SCOPED_TRACE(go->name);
                EXPECT_EQ(EarOf(go)->enters(), 2);
                EXPECT_EQ(EarOf(go)->deadParty, 0);
            }
        }
    }
}

TEST(PhysicsWorld, TheLayerMatrixDecidesWhichLayersTouch) {
    PhysicsSettings settings;
    settings.collisionMatrix.fill(0u);
    for (auto [a, b] : {std::pair{8, 9}, {16, 17}, {15, 17}, {31, 31}, {0, 20}}) {
        settings.collisionMatrix[a] |= 1u << b;
        settings.collisionMatrix[b] |= 1u << a;
    }
    struct Case { int cellLayer, itemLayer; bool touch; } cases[] = {
        {8, 9, true}, {9, 8, true}, {8, 10, false}, {8, 8, false}, {16, 17, true}, {17, 15, true},
        {17, 16, true}, {16, 16, false}, {31, 31, true}, {20, 0, true}, {20, 4, false}, {0, 0, false},
    };
    for (bool trigger : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.cellLayer << " with " << c.itemLayer << " trigger " << trigger);
            Scene s(settings);
            GameObject* cell = Cell(s, {0.f, 0.f}, 3.f, c.cellLayer);
            GameObject* item = Box(s, {3.f, 0.f}, {4.f, 4.f}, trigger, c.itemLayer);
            Frames(s, 3);
            EXPECT_EQ(EarOf(cell)->enters(), c.touch ? 1 : 0);
            EXPECT_EQ(EarOf(item)->enters(), c.touch ? 1 : 0);
        }
    }
}

TEST(PhysicsWorld, ChangingTheMatrixInPlayAppliesToExistingColliders) {
    PhysicsSettings settings;
    settings.collisionMatrix.fill(0u);
    Scene s(settings);
    GameObject* cell = Cell(s, {0.f, 0.f}, 3.f, 8);
    GameObject* item = Box(s, {3.f, 0.f}, {4.f, 4.f}, true, 12);
    Frames(s, 3);
    EXPECT_EQ(EarOf(cell)->triggerEnter, 0);
    s.physics.SetCollision(8, 12, true);
    Frames(s, 3);
    EXPECT_EQ(EarOf(cell)->triggerEnter, 1);
    EXPECT_EQ(EarOf(item)->triggerEnter, 1);
    s.physics.SetCollision(12, 8, false);
    Frames(s, 3);
    EXPECT_EQ(EarOf(cell)->triggerExit, 1);
    EXPECT_EQ(EarOf(item)->triggerExit, 1);
}

TEST(PhysicsWorld, OverlapCircleAllListsLiveCollidersOfTheMaskInCreationOrder) {
    Scene s;
    std::vector<Collider2D*> expectFood, expectAll;
    GameObject* hiddenParent = s.CreateObject("hiddenParent");
    // Scattered so that the broad-phase order differs from the creation order.
    const float xs[] = {7.f, -8.f, 1.f, -2.f, 9.f, -6.f, 3.f, 0.f, -9.f, 5.f, -4.f, 8.f};
    for (int i = 0; i < 12; ++i) {
        Vector2 at{xs[i], xs[(i + 5) % 12]};
        int layer = i % 3 == 0 ? 10 : 9;
        GameObject* go;
        Collider2D* c;
        if (i == 4) {
            go = Cell(s, at, 1.f, layer);
            c = go->GetComponent<Collider2D>();
        } else if (i == 6) {
            // Two fixtures on one collider: still listed once.
            go = Place(s, "pair", at, layer);
            c = go->AddComponent<PolygonCollider2D>(std::vector<std::vector<Vector2>>{
                {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}}, {{-1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}}, true);
        } else {
            go = Place(s, "item", at, layer, i == 8 ? &hiddenParent->transform : nullptr);
            c = go->AddComponent<CircleCollider2D>(1.f, true);
        }
        if (i == 2) c->SetEnabled(false);
        if (i == 5) go->SetActive(false);
        if (i == 8) hiddenParent->SetActive(false);
        if (i == 2 || i == 5 || i == 8) continue;
        expectAll.push_back(c);
        if (layer == 9) expectFood.push_back(c);
    }
    Box(s, {40.f, 40.f}, {2.f, 2.f}, true, 9);  // out of reach
    Frames(s, 2);
    std::vector<Collider2D*> out{nullptr, nullptr};  // a reused buffer is cleared first
    s.physics.OverlapCircleAll({0.f, 0.f}, 15.f, 1u << 9, out);
    EXPECT_EQ(out, expectFood);
    s.physics.OverlapCircleAll({0.f, 0.f}, 15.f, (1u << 9) | (1u << 10), out);
    EXPECT_EQ(out, expectAll);
    EXPECT_EQ(s.physics.OverlapCircle({0.f, 0.f}, 15.f, 1u << 9), expectFood.front());
    s.physics.OverlapCircleAll({0.f, 0.f}, 15.f, 1u << 11, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(s.physics.OverlapCircle({0.f, 0.f}, 15.f, 1u << 11), nullptr);
    // Exact shapes, not boxes: a point just outside a circle's reach but inside its bounding box.
    GameObject* lone = Place(s, "lone", {30.f, 0.f}, 12);
    lone->AddComponent<CircleCollider2D>(2.f, true);
    s.physics.OverlapCircleAll({31.6f, 1.6f}, 0.1f, 1u << 12, out);
    EXPECT_TRUE(out.empty());
    s.physics.OverlapCircleAll({31.2f, 1.2f}, 0.1f, 1u << 12, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(PhysicsWorld, ACallbackThatHidesTheOtherStopsItsFurtherReports) {
    // Enter: the first listener eats the item; the second listener of the same cell hears nothing of it.
    {
        Scene s;
        GameObject* cell = Cell(s, {0.f, 0.f}, 3.f);
        Ear* second = cell->AddComponent<Ear>();
        EarOf(cell)->onEnter = [](Collider2D* other) { other->gameObject->SetActive(false); };
        GameObject* item = Box(s, {2.f, 0.f}, {2.f, 2.f}, true);
        Frames(s, 3);
        EXPECT_EQ(EarOf(cell)->triggerEnter, 1);
        EXPECT_EQ(second->triggerEnter, 0);
        for (Ear* e : {EarOf(cell), second, EarOf(item)}) EXPECT_EQ(e->deadParty, 0);
        EXPECT_EQ(EarOf(cell)->triggerExit, 1);
        EXPECT_EQ(second->triggerExit, 1);
        EXPECT_EQ(EarOf(item)->triggerExit, 1);
    }
    // Stay: a cell that kills a touching cell; the dead one hears no stays from anyone after that.
    {
        Scene s;
        GameObject* killer = Cell(s, {0.f, 0.f}, 3.f);
        GameObject* victim = Cell(s, {5.f, 0.f}, 3.f);
        GameObject* third = Cell(s, {10.f, 0.f}, 3.f);  // touches the victim only
        Frames(s, 2);
        ASSERT_GT(EarOf(victim)->collisionStay, 0);
        EarOf(killer)->onStay = [victim](Collider2D* other) {
            if (other->gameObject == victim) victim->SetActive(false);
        };
        Frames(s, 5);
        for (GameObject* go : {killer, victim, third}) EXPECT_EQ(EarOf(go)->deadParty, 0) << go->name;
        EXPECT_EQ(EarOf(killer)->collisionExit, 1);
        EXPECT_EQ(EarOf(third)->collisionExit, 1);
        EXPECT_EQ(EarOf(victim)->collisionExit, 2);  // both of its contacts ended
    }
}

TEST(PhysicsWorld, ImpulsesAgainstDragSettleAtASteadySpeed) {
    // Each fixed step adds force x step; drag c takes v c step. They balance at v = force / (mass c).
    struct Pusher : Component {
        using Component::Component;
        Rigidbody2D* rb = nullptr;
        Vector2 force;
        void FixedUpdate() override {
            float dt = scene().time.deltaTime();
            rb->AddImpulse({force.x * dt, force.y * dt, 0.f});
        }
    };
    struct Case { float mass, drag; Vector2 force; } cases[] = {
        {1.f, 1.f, {30.f, 40.f}}, {2.f, 0.5f, {-30.f, 0.f}}, {0.5f, 4.f, {10.f, -10.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " drag " << c.drag);
        Scene s;
        GameObject* go = Place(s, "cell", {0.f, 0.f});
        Rigidbody2D::Def def;
        def.mass = c.mass;
        def.linearDrag = c.drag;
        auto* rb = go->AddComponent<Rigidbody2D>(def);
        go->AddComponent<CircleCollider2D>(2.f);
        auto* p = go->AddComponent<Pusher>();
        p->rb = rb;
        p->force = c.force;
        s.AddFixedUpdate(p);
        Frames(s, 1200);
        Vector2 v1 = rb->velocity();
        Frames(s, 60);
        Vector2 v2 = rb->velocity();
        float expected = c.force.magnitude() / (c.mass * c.drag);
        EXPECT_NEAR(v2.magnitude(), expected, expected * 0.01f);
        EXPECT_NEAR((v2 - v1).magnitude(), 0.f, expected * 0.001f);  // settled
        EXPECT_LT(Vector2::Angle(v2, c.force), 0.1f);
        // The transform follows the body.
        EXPECT_LT(Vector2::Angle(go->transform.position().xy(), c.force), 0.1f);
        EXPECT_GT(go->transform.position().magnitude(), expected * 5.f);
    }
}

TEST(PhysicsWorld, TransformsMovedByCodeArePushedToTheirBodies) {
    enum class Move { Self, Parent };
    for (Move m : {Move::Self, Move::Parent}) {
        SCOPED_TRACE(static_cast<int>(m));
        Scene s;
        GameObject* parent = s.CreateObject("parent");
        GameObject* cell = Cell(s, {0.f, 0.f}, 2.f);
        cell->transform.SetParent(&parent->transform);
        auto* rb = cell->GetComponent<Rigidbody2D>();
        rb->SetVelocity({10.f, 0.f});
        Frames(s, 3);
        if (m == Move::Self) cell->transform.SetPosition({50.f, 20.f, 0.f});
        else parent->transform.localPosition += Vector3{50.f, 20.f, 0.f};
        Vector3 from = cell->transform.position();
        int before = s.physics.stepCount();
        Frames(s, 1);
        float travelled = 10.f * s.time.fixedDeltaTime * static_cast<float>(s.physics.stepCount() - before);
        Vector3 now = cell->transform.position();
        EXPECT_NEAR(now.x, from.x + travelled, 1e-3f);
        EXPECT_NEAR(now.y, from.y, 1e-3f);
        b2Vec2 bp = rb->body()->GetPosition();
        EXPECT_NEAR(s.physics.toGame(bp.x), now.x, 1e-3f);
        EXPECT_NEAR(s.physics.toGame(bp.y), now.y, 1e-3f);
        EXPECT_EQ(s.physics.OverlapCircle(now.xy(), 0.5f, ~0u), cell->GetComponent<Collider2D>());
    }
}

namespace {
// Which items each body collider is touching, as told by the trigger reports it hears.
class Toucher : public Component {
public:
    using Component::Component;
    std::set<Collider2D*> touching;
    int enters = 0, exits = 0;
    void OnTriggerEnter2D(Collider2D* o) override { ++enters; touching.insert(o); }
    void OnTriggerExit2D(Collider2D* o) override { ++exits; touching.erase(o); }
};

GameObject* Item(Scene& s, Vector2 at, float radius, int layer = 0) {
    GameObject* go = Place(s, "item", at, layer);
    go->AddComponent<CircleCollider2D>(radius, true);
    return go;
}

void MoveItem(GameObject* item, Vector2 to) {
    item->transform.SetPosition({to.x, to.y, 0.f});
    item->GetComponent<Collider2D>()->SyncPose();
}
}  // namespace

TEST(PhysicsWorld, ContactsWithItemsMatchAnOverlapTestThroughMovesHidesAndCrowds) {
    // Cells jump about an arena full of items (some of them crowded under one big cell), while
    // items are hidden, shown and moved; after every step the reports must tell exactly the
    // pairs that overlap, for every cell and every item.
    // Cells (layer 5) meet items of layers 0 and 1, never those of layer 2, nor each other.
    PhysicsSettings settings;
    settings.collisionMatrix.fill(0u);
    for (int l : {0, 1}) {
        settings.collisionMatrix[5] |= 1u << l;
        settings.collisionMatrix[l] |= 1u << 5;
    }
    Scene s(settings);
    std::mt19937 rng(7);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<GameObject*> items;
    for (int i = 0; i < 1500; ++i) items.push_back(Item(s, {uni(-150.f, 150.f), uni(-150.f, 150.f)}, uni(0.5f, 4.f), i % 3));
    for (int i = 0; i < 30; ++i) items.push_back(Item(s, {uni(-3.f, 3.f), uni(-3.f, 3.f)}, 0.8f));  // under the big cell
    struct Body { GameObject* go; float r; Toucher* ear; };
    std::vector<Body> cells;
    for (int i = 0; i < 40; ++i) {
        float r = i == 0 ? 12.f : uni(1.f, 8.f);
        GameObject* go = Place(s, "cell", {i == 0 ? 0.f : uni(-150.f, 150.f), i == 0 ? 0.f : uni(-150.f, 150.f)}, 5);
        go->AddComponent<Rigidbody2D>(Rigidbody2D::Def{});
        go->AddComponent<CircleCollider2D>(r, false);
        cells.push_back({go, r, go->AddComponent<Toucher>()});
    }
    int compared = 0, touchingPairs = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (size_t i = 1; i < cells.size(); ++i) {  // the big cell stays on its crowd
            Vector3 p = cells[i].go->transform.position();
            Vector2 to{std::clamp(p.x + uni(-3.f, 3.f), -160.f, 160.f), std::clamp(p.y + uni(-3.f, 3.f), -160.f, 160.f)};
            if (frame % 97 == 13) to = {uni(-150.f, 150.f), uni(-150.f, 150.f)};  // a respawn far away
            cells[i].go->transform.SetPosition({to.x, to.y, 0.f});
            cells[i].go->GetComponent<Rigidbody2D>()->SetVelocity({0.f, 0.f});
        }
        for (int k = 0; k < 20; ++k) {
            GameObject* it = items[std::uniform_int_distribution<size_t>(0, 1499)(rng)];  // the crowd stays
            switch (k % 4) {
                case 0: it->SetActive(!it->activeSelf()); break;
                case 1: MoveItem(it, {uni(-150.f, 150.f), uni(-150.f, 150.f)}); break;
                case 2: it->GetComponent<Collider2D>()->SetEnabled(!it->GetComponent<Collider2D>()->enabled()); break;
                default: {  // moved onto a cell
                    Vector3 c = cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(rng)].go->transform.position();
                    MoveItem(it, {c.x + uni(-2.f, 2.f), c.y + uni(-2.f, 2.f)});
                }
            }
        }
        s.Frame(s.time.fixedDeltaTime);  // one step, from the poses just set
        for (const Body& b : cells) {
            std::set<Collider2D*> expect;
            Vector2 c = b.go->transform.position().xy();
            for (GameObject* it : items) {
                auto* col = it->GetComponent<Collider2D>();
                if (!col->isLive() || it->layer == 2) continue;
                float reach = b.r + static_cast<CircleCollider2D*>(col)->radius;
                if (Vector2::Distance(c, it->transform.position().xy()) < reach - 1e-3f) expect.insert(col);
                else if (Vector2::Distance(c, it->transform.position().xy()) < reach + 1e-3f && b.ear->touching.count(col)) expect.insert(col);
            }
            ASSERT_EQ(b.ear->touching, expect) << "frame " << frame << " cell at " << c.x << "," << c.y;
            touchingPairs += static_cast<int>(expect.size());
            ++compared;
        }
    }
    EXPECT_EQ(compared, 300 * 40);
    EXPECT_GT(touchingPairs, 300 * 20);  // the crowd alone keeps a dozen or more
    int enters = 0, exits = 0;
    for (const Body& b : cells) { enters += b.ear->enters; exits += b.ear->exits; }
    EXPECT_GT(exits, 200);
    EXPECT_EQ(enters - exits, static_cast<int>(std::accumulate(cells.begin(), cells.end(), size_t{0},
                                                                [](size_t n, const Body& b) { return n + b.ear->touching.size(); })));
}

TEST(PhysicsWorld, ABodyOfSeveralShapesMeetsAnItemOnceAndAMovedItemKeepsItsContact) {
    Scene s;
    GameObject* ghost = Place(s, "ghost", {0.f, 0.f});
    ghost->AddComponent<Rigidbody2D>(Rigidbody2D::Def{});
    // Two overlapping halves, as the ghost form is made: an item on their seam touches both.
    ghost->AddComponent<PolygonCollider2D>(std::vector<std::vector<Vector2>>{
        {{-4.f, 0.f}, {4.f, 0.f}, {4.f, 4.f}, {-4.f, 4.f}}, {{-4.f, -4.f}, {4.f, -4.f}, {4.f, 0.5f}, {-4.f, 0.5f}}});
    auto* ear = ghost->AddComponent<Toucher>();
    GameObject* item = Item(s, {0.f, 0.f}, 1.f);
    auto* itemEar = item->AddComponent<Ear>();
    Frames(s, 3);
    EXPECT_EQ(ear->enters, 1);
    EXPECT_EQ(itemEar->triggerEnter, 1);
    MoveItem(item, {2.f, 2.f});  // still inside: the contact goes on
    Frames(s, 3);
    MoveItem(item, {2.5f, -3.f});
    Frames(s, 3);
    EXPECT_EQ(ear->enters, 1);
    EXPECT_EQ(ear->exits, 0);
    MoveItem(item, {30.f, 0.f});
    Frames(s, 3);
    EXPECT_EQ(ear->exits, 1);
    EXPECT_EQ(itemEar->triggerExit, 1);
    EXPECT_TRUE(ear->touching.empty());
}

TEST(PhysicsWorld, CircleQueriesFindWhatBox2DsTreeFindsThroughStepsAndChangesBetweenThem) {
    // Cells of many sizes (some with a several-shape collider beside their circle), long walls and
    // a static trigger that follows its transform; between steps bodies are hidden, shown
    // elsewhere, switched off and on, and moved. Every query must list what Box2D's own tree
    // offers, tested exactly, in creation order.
    Scene s;
    std::mt19937 rng(11);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<GameObject*> cells;
    std::vector<Collider2D*> extras;
    for (int i = 0; i < 120; ++i) {
        GameObject* go = Cell(s, {uni(-120.f, 120.f), uni(-120.f, 120.f)}, i == 0 ? 40.f : uni(0.5f, 9.f), i % 4 == 3 ? 4 : 3);
        if (i % 7 == 0) {
            auto* poly = go->AddComponent<PolygonCollider2D>(std::vector<std::vector<Vector2>>{
                {{-3.f, 0.f}, {3.f, 0.f}, {0.f, 4.f}}, {{-3.f, 0.f}, {3.f, 0.f}, {0.f, -4.f}}});
            extras.push_back(poly);
        }
        go->GetComponent<Rigidbody2D>()->SetVelocity({uni(-30.f, 30.f), uni(-30.f, 30.f)});
        cells.push_back(go);
    }
    for (int side = 0; side < 4; ++side) {
        const bool vertical = side < 2;
        const float at = side % 2 ? 130.f : -130.f;
        Box(s, vertical ? Vector2{at, 0.f} : Vector2{0.f, at}, vertical ? Vector2{4.f, 264.f} : Vector2{264.f, 4.f}, false, 3);
    }
    GameObject* zone = Place(s, "zone", {0.f, 0.f}, 3);
    zone->AddComponent<CircleCollider2D>(15.f, true)->followTransform = true;
    auto reference = [&](Vector2 c, float r, uint32_t mask) {
        struct Q : b2QueryCallback {
            std::vector<Collider2D*> found;
            bool ReportFixture(b2Fixture* f) override {
                found.push_back(reinterpret_cast<Collider2D*>(f->GetUserData().pointer));
                return true;
            }
        } q;
        const float k = s.physics.toPhysics(1.f);
        b2AABB box;
        box.lowerBound.Set(c.x * k - r * k, c.y * k - r * k);
        box.upperBound.Set(c.x * k + r * k, c.y * k + r * k);
        s.physics.world()->QueryAABB(&q, box);
        std::vector<Collider2D*> out;
        for (Collider2D* col : q.found)
            if ((mask >> col->gameObject->layer & 1u) && col->isLive() && col->TestCircle(c, r)) out.push_back(col);
        std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->id() < b->id(); });
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    std::vector<Collider2D*> out;
    size_t found = 0;
    int queries = 0;
    auto check = [&](const char* when, int frame) {
        for (int q = 0; q < 25; ++q) {
            Vector2 c{uni(-140.f, 140.f), uni(-140.f, 140.f)};
            float r = q % 5 == 0 ? uni(0.1f, 2.f) : uni(5.f, 60.f);
            uint32_t mask = q % 3 == 0 ? 1u << 3 : (1u << 3) | (1u << 4);
            s.physics.OverlapCircleAll(c, r, mask, out);
            ASSERT_EQ(out, reference(c, r, mask)) << when << " frame " << frame << " query " << q;
            found += out.size();
            ++queries;
        }
    };
    for (int frame = 0; frame < 120; ++frame) {
        s.Frame(s.time.fixedDeltaTime);
        check("after the step", frame);
        for (int k = 0; k < 6; ++k) {
            GameObject* go = cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(rng)];
            switch (k % 6) {
                case 0: go->SetActive(!go->activeSelf()); break;
                case 1:  // a respawn elsewhere
                    go->SetActive(false);
                    go->transform.SetPosition({uni(-120.f, 120.f), uni(-120.f, 120.f), 0.f});
                    go->SetActive(true);
                    break;
                case 2: go->GetComponent<CircleCollider2D>()->SetEnabled(!go->GetComponent<CircleCollider2D>()->enabled()); break;
                case 3: {
                    Collider2D* e = extras[std::uniform_int_distribution<size_t>(0, extras.size() - 1)(rng)];
                    e->SetEnabled(!e->enabled());
                    break;
                }
                case 4: go->transform.SetPosition({uni(-120.f, 120.f), uni(-120.f, 120.f), 0.f}); break;  // pushed at the step
                default:
                    zone->transform.SetPosition({uni(-100.f, 100.f), uni(-100.f, 100.f), 0.f});
                    zone->GetComponent<Collider2D>()->SyncPose();
            }
        }
        check("after changes", frame);
    }
    EXPECT_EQ(queries, 120 * 2 * 25);
    EXPECT_GT(found, static_cast<size_t>(queries) * 2);  // the queries do find things
}

TEST(PhysicsWorld, HiddenCarriedTriggersLeaveBox2DsWorldAndComeBackAsTheyWere) {
    // A cell carries a trigger probe on a body of its own (as the battle-royale probe is), and a
    // static trigger follows its transform (as a bomb does). Hidden, both leave Box2D's world;
    // shown again they are where their transforms are and report their contacts as before. A
    // hidden solid body keeps its place in the world (the order of Box2D's bodies steers its solver).
    Scene s;
    GameObject* cell = Cell(s, {0.f, 0.f}, 2.f);
    GameObject* other = Cell(s, {40.f, 0.f}, 2.f);
    GameObject* probe = Place(s, "probe", {0.f, 0.f}, 0, &cell->transform);
    Rigidbody2D::Def carried;
    carried.followTransform = true;
    carried.mass = 0.01f;
    auto* probeRb = probe->AddComponent<Rigidbody2D>(carried);
    auto* probeCol = probe->AddComponent<CircleCollider2D>(0.5f, true);
    probe->AddComponent<Ear>();
    GameObject* bomb = Place(s, "bomb", {0.f, 0.f});
    auto* bombCol = bomb->AddComponent<CircleCollider2D>(1.f, true);
    bombCol->followTransform = true;
    bomb->AddComponent<Ear>();
    GameObject* idle = Place(s, "idle bomb", {30.f, 30.f});  // hidden from the start
    idle->AddComponent<CircleCollider2D>(1.f, true)->followTransform = true;
    idle->SetActive(false);
    Frames(s, 2);
    b2World& w = *s.physics.world();
    const int all = w.GetBodyCount();  // the bomb has its body from its first step on; the idle one none
    EXPECT_EQ(all, 4);
    idle->SetActive(true);
    EXPECT_EQ(w.GetBodyCount(), all + 1);
    idle->SetActive(false);
    EXPECT_EQ(EarOf(probe)->triggerEnter, 2);  // the cell it rides and the bomb
    EXPECT_EQ(EarOf(bomb)->triggerEnter, 2);   // the cell and the probe

    struct Case { GameObject* hide; int leaves; } cases[] = {{probe, 1}, {bomb, 1}, {other, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hide->name);
        c.hide->SetActive(false);
        EXPECT_EQ(w.GetBodyCount(), all - c.leaves);
        Frames(s, 1);
        c.hide->SetActive(true);
        EXPECT_EQ(w.GetBodyCount(), all);
        Frames(s, 1);
    }
    EXPECT_EQ(EarOf(probe)->triggerExit, 3);  // hidden from the cell and the bomb, then the bomb hidden

    // Hidden, moved with its cell and shown elsewhere: it is where the cell is, with its mass.
    probe->SetActive(false);
    bomb->SetActive(false);
    cell->transform.SetPosition({40.f, 10.f, 0.f});
    bomb->transform.SetPosition({40.f, 10.f, 0.f});
    Frames(s, 2);
    const int entersBefore = EarOf(probe)->triggerEnter;
    probe->SetActive(true);
    bomb->SetActive(true);
    Frames(s, 1);
    const b2Vec2 at = probeRb->body()->GetPosition();
    EXPECT_FLOAT_EQ(at.x, s.physics.toPhysics(40.f));
    EXPECT_FLOAT_EQ(at.y, s.physics.toPhysics(10.f));
    EXPECT_FLOAT_EQ(probeRb->body()->GetMass(), 0.01f);
    EXPECT_EQ(EarOf(probe)->triggerEnter, entersBefore + 2);  // the cell and the bomb again
    std::vector<Collider2D*> found;
    s.physics.OverlapCircleAll({40.f, 10.f}, 0.1f, 1u, found);
    EXPECT_NE(std::find(found.begin(), found.end(), probeCol), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), bombCol), found.end());

    // Switched off while hidden, it stays quiet when shown, and meets its cell when switched on.
    probe->SetActive(false);
    probeCol->SetEnabled(false);
    probe->SetActive(true);
    Frames(s, 2);
    EXPECT_EQ(EarOf(probe)->triggerEnter, entersBefore + 2);
    probeCol->SetEnabled(true);
    Frames(s, 2);
    EXPECT_EQ(EarOf(probe)->triggerEnter, entersBefore + 4);
    EXPECT_EQ(EarOf(probe)->deadParty + EarOf(bomb)->deadParty + EarOf(cell)->deadParty, 0);
}

TEST(PhysicsWorld, AColliderMadeSwitchedOffIsAsOneSwitchedOffAtOnce) {
    // A cell's ghost outline is made switched off: it never enters Box2D's broad phase until it is
    // switched on, and then it meets what it touches, as one switched off right after being made.
    Scene s;
    const std::vector<std::vector<Vector2>> paths{{{-2.f, 0.f}, {2.f, 0.f}, {0.f, 3.f}}, {{-2.f, 0.f}, {2.f, 0.f}, {0.f, -3.f}}};
    Box(s, {0.f, 0.f}, {30.f, 30.f}, true);
    Rigidbody2D::Def def;
    GameObject* madeOff = Place(s, "madeOff", {0.f, 0.f});
    madeOff->AddComponent<Rigidbody2D>(def);
    auto* a = madeOff->AddComponent<PolygonCollider2D>(paths, false, nullptr, false);
    madeOff->AddComponent<Ear>();
    const int proxies = s.physics.world()->GetProxyCount();
    GameObject* turnedOff = Place(s, "turnedOff", {5.f, 0.f});
    turnedOff->AddComponent<Rigidbody2D>(def);
    auto* b = turnedOff->AddComponent<PolygonCollider2D>(paths, false);
    turnedOff->AddComponent<Ear>();
    b->SetEnabled(false);
    EXPECT_EQ(s.physics.world()->GetProxyCount(), proxies);
    for (GameObject* go : {madeOff, turnedOff}) EXPECT_EQ(go->GetComponent<Rigidbody2D>()->body()->GetFixtureList(), nullptr);
    Frames(s, 2);
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(EarOf(madeOff)->triggerEnter + EarOf(turnedOff)->triggerEnter, 0);
    a->SetEnabled(true);
    b->SetEnabled(true);
    Frames(s, 2);
    for (GameObject* go : {madeOff, turnedOff}) {
        SCOPED_TRACE(go->name);
        EXPECT_EQ(EarOf(go)->triggerEnter, 1);
        EXPECT_FLOAT_EQ(go->GetComponent<Rigidbody2D>()->body()->GetMass(), def.mass);
        std::vector<Collider2D*> found;
        s.physics.OverlapCircleAll({go->transform.position().x, 2.f}, 0.1f, 1u, found);
        EXPECT_EQ(found.size(), 2u);  // its upper piece and the item
    }
}

TEST(PhysicsWorld, ATriggerThatGrowsUnderABodyThatStaysInsideMeetsItOnce) {
    // A dropped bomb swells from nothing under a cell that stays inside it, a round one or a ghost
    // of two overlapping halves: one enter each way, whichever of the body's shapes it reaches
    // first, and one exit when it goes.
    const std::vector<std::vector<Vector2>> round, ghost{{{-4.f, 0.f}, {4.f, 0.f}, {4.f, 4.f}, {-4.f, 4.f}},
                                                          {{-4.f, -4.f}, {4.f, -4.f}, {4.f, 0.5f}, {-4.f, 0.5f}}};
    for (const auto* shape : {&round, &ghost}) {
        SCOPED_TRACE(shape == &round ? "round" : "ghost");
        Scene s;
        GameObject* cell;
        if (shape == &round) {
            cell = Cell(s, {1.f, 1.5f}, 4.f);
        } else {
            cell = Place(s, "ghost", {1.f, 1.5f});
            Rigidbody2D::Def def;
            def.type = BodyType::Dynamic;
            cell->AddComponent<Rigidbody2D>(def);
            cell->AddComponent<PolygonCollider2D>(*shape);
            cell->AddComponent<Ear>();
        }
        GameObject* bomb = Place(s, "bomb", {0.f, 0.f});
        bomb->transform.localScale = {0.f, 0.f, 1.f};
        bomb->AddComponent<CircleCollider2D>(1.f, true)->followTransform = true;
        bomb->AddComponent<Ear>();
        bomb->SetActive(false);
        Frames(s, 2);
        bomb->SetActive(true);
        for (int i = 1; i <= 60; ++i) {
            const float k = 12.f * static_cast<float>(i) / 60.f;  // past the body's whole outline
            bomb->transform.localScale = {k, k, 1.f};
            Frames(s, 1);
        }
        EXPECT_EQ(EarOf(cell)->triggerEnter, 1);
        EXPECT_EQ(EarOf(bomb)->triggerEnter, 1);
        EXPECT_EQ(EarOf(cell)->triggerExit, 0);
        bomb->SetActive(false);
        Frames(s, 1);
        EXPECT_EQ(EarOf(cell)->triggerExit, 1);
        EXPECT_EQ(EarOf(bomb)->triggerExit, 1);
    }
}
