#pragma once
#include "platform/GridCell.h"
#include "platform/ItemGrid.h"
#include "platform/Vector2.h"
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class b2World;
class b2Body;
class b2Shape;
class Collider2D;
class Rigidbody2D;
class Component;

struct PhysicsSettings {
    // Game units are converted to Box2D's metres by this factor, and nowhere else.
    float metresPerUnit = 0.1f;
    int velocityIterations = 6;
    int positionIterations = 2;
    // Which layers touch which: bit j of entry i means layer i collides with layer j.
    std::array<uint32_t, 32> collisionMatrix = Full();
    static std::array<uint32_t, 32> Full() { std::array<uint32_t, 32> m{}; m.fill(0xFFFFFFFFu); return m; }
};

// The 2D physics of one scene on Box2D: bodies, colliders, contact reports queued during the step
// and delivered after it, and circle queries in creation order. Resting triggers (the arena's
// items) are kept in an item grid beside Box2D and report their contacts the same way: an enter
// once per pair of colliders, a stay every step to those that ask, an exit when they part or when
// either side is hidden or switched off.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& s);
    ~PhysicsWorld();
    void Shutdown();

    const PhysicsSettings& settings() const { return settings_; }
    void SetCollision(int layerA, int layerB, bool collide);
    float toPhysics(float v) const { return v * settings_.metresPerUnit; }
    float toGame(float v) const { return v / settings_.metresPerUnit; }

    // Pushes transforms to bodies and scales to shapes, steps Box2D, and copies dynamic bodies back.
    void Step(float dt);
    void DeliverContacts();

    // Colliders of the layers in layerMask whose shape overlaps the circle, in creation order.
    // The result vector is cleared and refilled; keep one to avoid allocation.
    void OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask, std::vector<Collider2D*>& out);
    Collider2D* OverlapCircle(Vector2 center, float radius, uint32_t layerMask);

    // Used by the components.
    b2World* world() { return world_.get(); }
    void Register(Collider2D* c);
    // A Box2D collider of this layer exists (circle queries skip Box2D for masks without one).
    void NoteBodyLayer(int layer) { bodyLayers_ |= 1u << (static_cast<unsigned>(layer) & 31u); }
    // The item grid: a collider's slot, its pose, and its place while it is shown and enabled.
    void AddItem(Collider2D* c);
    void PlaceItem(Collider2D* c);
    void LiftItem(Collider2D* c);  // ends its contacts (exits are queued)
    void DropItem(Collider2D* c);  // for good
    bool ItemPlaced(const Collider2D* c) const;
    b2Transform ItemPose(const Collider2D* c) const;
    // What b2TestOverlap finds for two circles (physics units), without its general distance search.
    static bool CirclesOverlap(b2Vec2 a, float ra, b2Vec2 b, float rb);
    // Whether a grid item overlaps the circle (physics units).
    bool ItemTouchesCircle(const Collider2D* c, b2Vec2 center, float radius) const;
    const ItemGrid& items() const { return items_; }
    // Ends every contact of c with a grid item, queueing the exits.
    void EndItemPairs(Collider2D* c);
    // A Box2D collider or a body was shown, hidden, switched on or off: the per-step lists (synced
    // colliders, bodies, and colliders that touch items) hold what is live.
    void UpdateLive(Collider2D* c);
    void UpdateLive(Rigidbody2D* rb);
    void Register(Rigidbody2D* rb);
    uint32_t NextColliderId() { return nextId_++; }
    enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    void Queue(EventKind k, Collider2D* a, Collider2D* b);
    size_t pendingEvents() const { return events_.size(); }
    int stepCount() const { return steps_; }
    // Trigger stays are reported only for colliders that ask for them (most triggers do not).
    void WantTriggerStay(Collider2D* c);
    // The circle queries' own index of the Box2D colliders (see BuildIndex): a collider's fixtures
    // were made, or its body was moved or switched on or off, or its shapes resized.
    void Touch(Collider2D* c);
    void RemoveBoxed(Collider2D* c);  // before its fixtures are destroyed, or it goes away

private:
    struct Event { EventKind kind; Collider2D* a; Collider2D* b; };
    // A body's collider touching a grid item; kept sorted by key (the two ids).
    struct Pair { uint64_t key; Collider2D* body; Collider2D* item; };
    class Listener;
    void Deliver(EventKind k, Collider2D* self, Collider2D* other);
    void AdoptFresh();
    void FinishQuery(Vector2 center, float radius, std::vector<Collider2D*>& out, size_t tested) const;
    void BuildIndex();
    void QueryIndex(Vector2 center, float radius, uint32_t layerMask, std::vector<Collider2D*>& out);
    void ProbeItems();
    uint32_t ItemMaskFor(unsigned layer) const;
    PhysicsSettings settings_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Collider2D*> movers_;  // live colliders synced every step, in creation order
    std::vector<Rigidbody2D*> bodies_;  // live bodies, in creation order
    uint32_t nextBodyOrder_ = 0;
    // The live colliders on dynamic bodies, in creation order, with what the item contacts read.
    // Each keeps the items that lie within a margin around it (its "fat" box, as Box2D keeps for
    // its proxies) and looks in the grid again only when it leaves that box or something is placed
    // there, so a step costs a few reads per cell, not a grid search.
    static constexpr int kNearItems = 12;
    struct Prober {
        Collider2D* collider;
        const b2Body* body;
        b2Shape* const* shapes;
        const b2Shape* first;  // shapes[0], kept here: most bodies have that one only
        uint32_t shapeCount;
        uint32_t layer;
        uint32_t mask = 0;       // item layers it was looking for
        uint64_t seen = 0;       // the grid's placement count when it looked
        bool stale = true;       // must look again
        bool crowded = false;    // more items near than it keeps: it searches the grid every step
        int32_t nearCount = 0;
        b2AABB fat{};
        struct Near { int32_t slot; b2AABB box; } near[kNearItems]{};  // the item and its bounds when seen
        const b2Shape* shape(uint32_t k) const { return k == 0 ? first : shapes[k]; }
    };
    std::vector<Prober> probers_;
    template <class F>
    void PrefetchedBodies(F&& f);
    std::vector<Collider2D*> fresh_, adopting_;  // colliders not yet stepped
    ItemGrid items_;
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Collider2D*> touched_, firstHits_;
    std::vector<b2AABB> shapeBoxes_;
    uint32_t bodyLayers_ = 0;
    // The circle queries' index of the colliders with Box2D fixtures. Box2D's tree holds every
    // fixture of an enabled body within a margin of where it is, so its candidates, once tested
    // exactly, are exactly the colliders that touch the circle; this index finds the same ones
    // without walking the tree and without reading a collider that is not near. It is built after
    // every step from where the bodies came to rest, in one uniform grid of circles (most
    // colliders) and boxes (the rest); a collider changed before the next step leaves the grid
    // for a short list that is tested the old way.
    struct Boxed {
        Collider2D* collider;
        const b2Body* body;
        const b2Shape* circle;  // its only shape, when that is a circle
        int32_t entry;          // its place in the grid's entries, -1 when it has none
    };
    struct Entry {
        b2Vec2 p;      // a circle's world centre, or a box's centre
        float r;       // a circle's radius; -1 for a box
        bool stale;    // changed since the grid was built: tested from the short list instead
        Collider2D* collider;
        b2AABB box;    // a box entry's bounds, widened by Box2D's margin
    };
    static constexpr int32_t kOutside = -1;  // Boxed::entry: neither in the grid nor in loose_
    static constexpr int32_t kLoose = -2;    // Boxed::entry: in loose_
    static constexpr size_t kMaxLoose = 256;
    int32_t IndexCell(float x, float y) const { return GridCell(x, y, gx0_, gy0_, ginv_, gnx_, gny_); }
    std::vector<Boxed> boxed_;
    std::vector<Entry> entries_, sorted_;
    std::vector<int32_t> cellStart_, entryCell_;
    std::vector<Collider2D*> loose_;  // changed since the grid was built
    float gx0_ = 0.f, gy0_ = 0.f, ginv_ = 1.f, reach_ = 0.f;
    int32_t gnx_ = 1, gny_ = 1;
    int32_t largeFrom_ = 0;  // entries_ from here on are larger than a cell, outside the grid
    bool indexed_ = false;  // the grid holds every Box2D collider as Box2D does (with loose_)
    std::vector<Event> events_;
    std::vector<Event> delivering_;
    uint32_t nextId_ = 1;
    int steps_ = 0;
    bool shutdown_ = false;
};
