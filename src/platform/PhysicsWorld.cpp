#include "platform/PhysicsWorld.h"
#include "platform/Collider2D.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody2D.h"
#include <algorithm>
#include <cmath>
#include <box2d/box2d.h>

// Box2D calls these inside b2World::Step (and when fixtures or bodies go away); they only queue.
// Pairs are filtered by the scene's 32 x 32 layer matrix here, because Box2D's own filter has
// only 16 category bits.
class PhysicsWorld::Listener : public b2ContactListener, public b2ContactFilter {
public:
    explicit Listener(PhysicsWorld& w) : w_(w) {}
    void BeginContact(b2Contact* c) override { Report(c, true); }
    void EndContact(b2Contact* c) override { Report(c, false); }
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        auto* a = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
        if (!a || !b) return true;
        const auto& m = w_.settings_.collisionMatrix;
        unsigned la = static_cast<unsigned>(a->gameObject->layer) & 31u;
        unsigned lb = static_cast<unsigned>(b->gameObject->layer) & 31u;
        w_.bodyLayers_ |= (1u << la) | (1u << lb);  // a layer changed since its collider was made
        return ((m[la] >> lb) & 1u) && ((m[lb] >> la) & 1u);
    }
private:
    // Box2D reports each pair of fixtures; a collider of several shapes (the ghost outline) meets
    // another collider once: its first touching shape begins the pair, its last one ends it.
    // So a trigger that grows over the second half of a body it already touches reports nothing.
    static bool AlsoTouching(b2Contact* c, const Collider2D* a, const Collider2D* b) {
        if (a->fixtures_.size() < 2 && b->fixtures_.size() < 2) return false;
        for (b2ContactEdge* e = c->GetFixtureA()->GetBody()->GetContactList(); e; e = e->next) {
            b2Contact* o = e->contact;
            if (o == c || !o->IsTouching()) continue;
            auto* oa = reinterpret_cast<Collider2D*>(o->GetFixtureA()->GetUserData().pointer);
            auto* ob = reinterpret_cast<Collider2D*>(o->GetFixtureB()->GetUserData().pointer);
            if ((oa == a && ob == b) || (oa == b && ob == a)) return true;
        }
        return false;
    }
    void Report(b2Contact* c, bool begin) {
        auto* a = reinterpret_cast<Collider2D*>(c->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider2D*>(c->GetFixtureB()->GetUserData().pointer);
        if (!a || !b || a == b) return;
        if (AlsoTouching(c, a, b)) return;
        bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        EventKind k = trigger ? (begin ? EventKind::TriggerEnter : EventKind::TriggerExit)
                              : (begin ? EventKind::CollisionEnter : EventKind::CollisionExit);
        w_.Queue(k, a, b);
    }
    PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& s) : settings_(s) {
    world_ = std::make_unique<b2World>(b2Vec2(0.f, 0.f));
    listener_ = std::make_unique<Listener>(*this);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    world_->SetAllowSleeping(false);
    // Nothing here applies forces (pushes are impulses), so the forces Box2D would clear after
    // every step, body by body, stay zero without it.
    world_->SetAutoClearForces(false);
    events_.reserve(8192);
    delivering_.reserve(8192);
    firstHits_.reserve(256);
    pairs_.reserve(1024);
    nextPairs_.reserve(1024);
    touched_.reserve(64);
    boxed_.reserve(1024);
    entries_.reserve(1024);
    sorted_.reserve(1024);
    entryCell_.reserve(1024);
    cellStart_.reserve(4 * 1024 + 66);
    loose_.reserve(kMaxLoose);
    // A body's shape bounds while it probes the items: room for a ghost outline's shapes and more,
    // so that the first ghost of a match does not grow it mid-step.
    shapeBoxes_.reserve(16);
}

PhysicsWorld::~PhysicsWorld() { Shutdown(); }

void PhysicsWorld::Shutdown() {
    if (shutdown_) return;
    shutdown_ = true;
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    events_.clear();
    // The objects go next, in no particular order: no pair may point at one that went first.
    pairs_.clear();
    nextPairs_.clear();
}

void PhysicsWorld::SetCollision(int a, int b, bool collide) {
    auto set = [&](int i, int j) {
        if (collide) settings_.collisionMatrix[i] |= (1u << j);
        else settings_.collisionMatrix[i] &= ~(1u << j);
    };
    set(a, b);
    set(b, a);
    // Existing pairs are filtered again and touching ones found anew at the next step.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    for (Prober& p : probers_) p.stale = true;
}

void PhysicsWorld::Register(Collider2D* c) {
    fresh_.push_back(c);  // whether it follows its transform is known at its first step
    NoteBodyLayer(c->gameObject->layer);
}

void PhysicsWorld::UpdateLive(Collider2D* c) {
    if (c->itemSlot_ >= 0) return;
    const bool live = c->isLive();
    auto byId = [](const Collider2D* x, uint32_t id) { return x->id() < id; };
    // Synced every step: colliders on a body (they grow with their cell) and static ones that
    // follow their transform, while they are live. The rest cost nothing per step.
    const bool moves = live && (c->rb_ || c->followTransform);
    if (moves != c->moving_) {
        auto at = std::lower_bound(movers_.begin(), movers_.end(), c->id(), byId);
        if (moves) movers_.insert(at, c);
        else movers_.erase(at);
        c->moving_ = moves;
    }
    if (!c->probes_) return;
    const bool probing = live && !c->fixtureShapes_.empty();
    auto at = std::lower_bound(probers_.begin(), probers_.end(), c->id(),
                               [](const Prober& p, uint32_t id) { return p.collider->id() < id; });
    if (!probing) {
        if (c->probing_) probers_.erase(at);
        c->probing_ = false;
        return;
    }
    const Prober p{c, c->rb_->body(), c->fixtureShapes_.data(), c->fixtureShapes_[0],
                   static_cast<uint32_t>(c->fixtureShapes_.size()),
                   static_cast<uint32_t>(c->gameObject->layer) & 31u};
    if (c->probing_) *at = p;
    else probers_.insert(at, p);
    if (shapeBoxes_.size() < p.shapeCount) shapeBoxes_.resize(p.shapeCount);
    c->probing_ = true;
}

void PhysicsWorld::UpdateLive(Rigidbody2D* rb) {
    const bool live = rb->gameObject->activeInHierarchy();
    if (live == rb->listed_) return;
    auto at = std::lower_bound(bodies_.begin(), bodies_.end(), rb->order_,
                               [](const Rigidbody2D* x, uint32_t order) { return x->order_ < order; });
    if (live) bodies_.insert(at, rb);
    else bodies_.erase(at);
    rb->listed_ = live;
}

// ---------------------------------------------------------------- the item grid

void PhysicsWorld::AddItem(Collider2D* c) {
    c->itemSlot_ = items_.Add(c);
    fresh_.push_back(c);
}

void PhysicsWorld::DropItem(Collider2D* c) {
    if (c->itemSlot_ < 0) return;
    LiftItem(c);
    items_.Release(c->itemSlot_);
    c->itemSlot_ = -1;
    fresh_.erase(std::remove(fresh_.begin(), fresh_.end(), c), fresh_.end());
}

bool PhysicsWorld::ItemPlaced(const Collider2D* c) const { return c->itemSlot_ >= 0 && items_.placed(c->itemSlot_); }

static b2Transform PoseOf(const PhysicsWorld& pw, const Collider2D* c) {
    const Transform& t = c->gameObject->transform;
    const Vector3 p = t.position();
    // Most items are never turned: an unturned pose has angle 0 exactly, without the arc tangent
    // and the sine and cosine (a refill places thousands at once).
    const Quaternion q = t.rotation();
    auto zero = [](float v) { return v == 0.f && !std::signbit(v); };  // a negative zero turns the sine's sign
    const bool unturned = zero(q.x) && zero(q.y) && zero(q.z) && q.w == 1.f;
    return b2Transform(b2Vec2(pw.toPhysics(p.x), pw.toPhysics(p.y)),
                       unturned ? b2Rot(0.f) : b2Rot(q.zAngle() * 0.0174532925f));
}

b2Transform PhysicsWorld::ItemPose(const Collider2D* c) const {
    // A hidden item is where its transform is; a shown one where it was last placed.
    return ItemPlaced(c) ? items_.item(c->itemSlot_).xf : PoseOf(*this, c);
}

bool PhysicsWorld::ItemTouchesCircle(const Collider2D* c, b2Vec2 center, float radius) const {
    if (c->itemSlot_ < 0 || !c->hasShapes_) return false;
    if (ItemPlaced(c)) {
        const ItemGrid::Item& it = items_.item(c->itemSlot_);
        if (it.radius >= 0.f) return CirclesOverlap(center, radius, it.center, it.radius);
    }
    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform at(center, b2Rot(0.f)), xf = ItemPose(c);
    for (const b2Shape* s : c->shapeTemplates_)
        if (b2TestOverlap(s, 0, &circle, 0, xf, at)) return true;
    return false;
}

void PhysicsWorld::PlaceItem(Collider2D* c) {
    if (c->itemSlot_ < 0 || !c->hasShapes_) return;
    const b2Transform xf = PoseOf(*this, c);
    b2AABB box;
    bool first = true;
    for (const b2Shape* s : c->shapeTemplates_) {
        b2AABB b;
        s->ComputeAABB(&b, xf, 0);
        if (first) box = b;
        else box.Combine(b);
        first = false;
    }
    if (first) box.lowerBound = box.upperBound = xf.p;
    const b2Shape* only = c->shapeTemplates_.size() == 1 ? c->shapeTemplates_[0] : nullptr;
    if (only && only->m_type == b2Shape::e_circle)
        items_.Place(c->itemSlot_, c->gameObject->layer, xf, box, b2Mul(xf, static_cast<const b2CircleShape*>(only)->m_p),
                     only->m_radius);
    else
        items_.Place(c->itemSlot_, c->gameObject->layer, xf, box);
}

bool PhysicsWorld::CirclesOverlap(b2Vec2 a, float ra, b2Vec2 b, float rb) {
    // What b2TestOverlap finds for two circles (their gap under ten epsilons), without its
    // general distance search.
    const b2Vec2 d = a - b;
    const float reach = ra + rb + 10.f * b2_epsilon;
    return b2Dot(d, d) < reach * reach;
}

void PhysicsWorld::LiftItem(Collider2D* c) {
    if (!ItemPlaced(c)) return;
    if (c->itemPairs_ > 0) EndItemPairs(c);
    items_.Lift(c->itemSlot_);
}

void PhysicsWorld::EndItemPairs(Collider2D* c) {
    size_t w = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const Pair p = pairs_[i];
        if (p.body == c || p.item == c) {
            --p.body->itemPairs_;
            --p.item->itemPairs_;
            Queue(EventKind::TriggerExit, p.body, p.item);
        } else {
            pairs_[w++] = p;
        }
    }
    pairs_.resize(w);
}

void PhysicsWorld::AdoptFresh() {
    // What a collider does per step is settled at its first step: a trigger told to follow its
    // transform after it was made becomes a Box2D body that moves with it.
    while (!fresh_.empty()) {
        adopting_.swap(fresh_);  // a trigger that leaves the grid registers anew
        for (Collider2D* c : adopting_) {
            if (c->itemSlot_ < 0) UpdateLive(c);
            else if (c->followTransform) c->LeaveGrid();
        }
        adopting_.clear();
    }
}

uint32_t PhysicsWorld::ItemMaskFor(unsigned layer) const {
    const auto& m = settings_.collisionMatrix;
    uint32_t candidates = m[layer] & items_.usedLayers(), mask = 0;
    while (candidates) {
        const unsigned j = static_cast<unsigned>(__builtin_ctz(candidates));
        candidates &= candidates - 1;
        if ((m[j] >> layer) & 1u) mask |= 1u << j;
    }
    return mask;
}

void PhysicsWorld::ProbeItems() {
    // The grid's side of Box2D's sensor contacts, at the same moment in the step (the poses the
    // step starts from) and with Box2D's own exact shape test. A pair is one body collider and one
    // item, however many shapes either has.
    constexpr float kMargin = 0.5f;  // metres around a body within which it keeps the items it may touch
    nextPairs_.clear();
    if (items_.layers() != 0) {
        std::array<uint32_t, 32> masks;
        for (unsigned l = 0; l < 32; ++l) masks[l] = ItemMaskFor(l);
        for (Prober& pr : probers_) {
            const uint32_t mask = masks[pr.layer];
            if (!mask) continue;
            const b2Transform& xf = pr.body->GetTransform();
            b2AABB* boxes = shapeBoxes_.data();
            const uint32_t n = pr.shapeCount;
            // A prober has a shape at least (UpdateLive lists only colliders with shapes).
            pr.first->ComputeAABB(&boxes[0], xf, 0);
            b2AABB all = boxes[0];
            for (uint32_t k = 1; k < n; ++k) {
                pr.shape(k)->ComputeAABB(&boxes[k], xf, 0);
                all.Combine(boxes[k]);
            }
            if (pr.stale || mask != pr.mask || !pr.fat.Contains(all) || items_.PlacedSince(pr.fat, pr.seen)) {
                // Look again, in a box a margin wider than the body.
                pr.fat.lowerBound = all.lowerBound - b2Vec2(kMargin, kMargin);
                pr.fat.upperBound = all.upperBound + b2Vec2(kMargin, kMargin);
                pr.mask = mask;
                pr.seen = items_.placements();
                pr.stale = pr.crowded = false;
                pr.nearCount = 0;
                items_.Query(mask, pr.fat, [&](int32_t slot, const ItemGrid::Item& it) {
                    if (pr.nearCount < kNearItems) pr.near[pr.nearCount++] = {slot, it.box};
                    else pr.crowded = true;
                });
            }
            touched_.clear();
            auto test = [&](const ItemGrid::Item& it) {
                for (uint32_t k = 0; k < n; ++k) {
                    if (!b2TestOverlap(it.box, boxes[k])) continue;
                    const b2Shape* shape = pr.shape(k);
                    if (it.radius >= 0.f && shape->m_type == b2Shape::e_circle) {
                        if (CirclesOverlap(b2Mul(xf, static_cast<const b2CircleShape*>(shape)->m_p), shape->m_radius,
                                           it.center, it.radius)) {
                            touched_.push_back(it.collider);
                            return;
                        }
                        continue;
                    }
                    for (const b2Shape* s : it.collider->shapeTemplates_) {
                        if (b2TestOverlap(s, 0, shape, 0, it.xf, xf)) {
                            touched_.push_back(it.collider);
                            return;
                        }
                    }
                }
            };
            if (pr.crowded) {
                items_.Query(mask, all, [&](int32_t, const ItemGrid::Item& it) { test(it); });
            } else {
                for (int32_t i = 0; i < pr.nearCount; ++i) {
                    // Anything placed in the fat box since made the body look again, so an item
                    // away from where it was seen is away from the body too: only the bounds it was
                    // seen with are read. An item lifted since stays in the list, out of the grid;
                    // one moved away is tested where it is.
                    if (!b2TestOverlap(pr.near[i].box, all)) continue;
                    const ItemGrid::Item& it = items_.item(pr.near[i].slot);
                    if (it.cell >= 0 && ((mask >> it.layer) & 1u)) test(it);
                }
            }
            if (touched_.empty()) continue;
            Collider2D* b = pr.collider;
            std::sort(touched_.begin(), touched_.end(), [](Collider2D* x, Collider2D* y) { return x->id() < y->id(); });
            for (Collider2D* item : touched_)
                nextPairs_.push_back({(static_cast<uint64_t>(b->id()) << 32) | item->id(), b, item});
        }
    }
    if (pairs_.empty() && nextPairs_.empty()) return;
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    if (!std::is_sorted(nextPairs_.begin(), nextPairs_.end(), byKey)) std::sort(nextPairs_.begin(), nextPairs_.end(), byKey);
    // Pairs only in the old list have parted, pairs only in the new one have met.
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < nextPairs_.size()) {
        if (j == nextPairs_.size() || (i < pairs_.size() && pairs_[i].key < nextPairs_[j].key)) {
            const Pair& p = pairs_[i++];
            --p.body->itemPairs_;
            --p.item->itemPairs_;
            Queue(EventKind::TriggerExit, p.body, p.item);
        } else if (i == pairs_.size() || nextPairs_[j].key < pairs_[i].key) {
            const Pair& p = nextPairs_[j++];
            ++p.body->itemPairs_;
            ++p.item->itemPairs_;
            Queue(EventKind::TriggerEnter, p.body, p.item);
        } else {
            ++i;
            ++j;
        }
    }
    pairs_.swap(nextPairs_);
}
void PhysicsWorld::WantTriggerStay(Collider2D* c) { c->reportsTriggerStay = true; }
void PhysicsWorld::Register(Rigidbody2D* rb) {
    rb->order_ = nextBodyOrder_++;
    UpdateLive(rb);
}

void PhysicsWorld::Queue(EventKind k, Collider2D* a, Collider2D* b) {
    if (shutdown_) return;
    events_.push_back({k, a, b});
}

template <class F>
void PhysicsWorld::PrefetchedBodies(F&& f) {
    // A pose copy waits on memory (the body component, its object, Box2D's body, each somewhere
    // else for each cell): the bodies a few places ahead are fetched while this one is copied.
    const size_t n = bodies_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 4 < n) __builtin_prefetch(bodies_[i + 4]);
        if (i + 2 < n) {
            const Rigidbody2D* ahead = bodies_[i + 2];
            __builtin_prefetch(&ahead->gameObject->transform);
            if (ahead->body_) __builtin_prefetch(ahead->body_);
        }
        f(bodies_[i]);
    }
}

void PhysicsWorld::Step(float dt) {
    indexed_ = false;  // everything moves: the circle-query index is built again after the step
    if (!fresh_.empty()) AdoptFresh();
    // Only what is shown is looked at: the lists keep themselves as objects are shown and hidden.
    PrefetchedBodies([](Rigidbody2D* rb) { rb->PushPose(); });
    for (Collider2D* c : movers_) {
        if (c->hasOwnBody()) { c->SyncPose(); c->SyncScale(); }
        else c->SyncScale();
    }
    items_.Refit();
    ProbeItems();
    world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
    ++steps_;
    PrefetchedBodies([](Rigidbody2D* rb) { rb->PullPose(); });
    // "Stay" every step for every touching solid pair, and for the triggers that want it.
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        auto* a = reinterpret_cast<Collider2D*>(c->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider2D*>(c->GetFixtureB()->GetUserData().pointer);
        if (!a || !b) continue;
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) {
            bool wanted = a->reportsTriggerStay || b->reportsTriggerStay;
            if (wanted) events_.push_back({EventKind::TriggerStay, a, b});
            continue;
        }
        events_.push_back({EventKind::CollisionStay, a, b});
    }
    for (const Pair& p : pairs_)
        if (p.body->reportsTriggerStay || p.item->reportsTriggerStay) Queue(EventKind::TriggerStay, p.body, p.item);
    // While the bodies just read are at hand.
    BuildIndex();
}

void PhysicsWorld::Deliver(EventKind k, Collider2D* self, Collider2D* other) {
    bool ending = k == EventKind::TriggerExit || k == EventKind::CollisionExit;
    // A collider that went away (a cell that died in an earlier callback) hears no more begins or stays.
    if (!ending && (!self->isLive() || !other->isLive())) return;
    for (auto& comp : self->gameObject->components()) {
        switch (k) {
            case EventKind::TriggerEnter: comp->OnTriggerEnter2D(other); break;
            case EventKind::TriggerStay: comp->OnTriggerStay2D(other); break;
            case EventKind::TriggerExit: comp->OnTriggerExit2D(other); break;
            case EventKind::CollisionEnter: comp->OnCollisionEnter2D(other); break;
            case EventKind::CollisionStay: comp->OnCollisionStay2D(other); break;
            case EventKind::CollisionExit: comp->OnCollisionExit2D(other); break;
        }
        if (!ending && (!self->isLive() || !other->isLive())) return;
    }
}

void PhysicsWorld::DeliverContacts() {
    if (events_.empty()) return;
    // Callbacks may end contacts (hiding objects); those are queued anew and delivered in this call.
    while (!events_.empty()) {
        delivering_.swap(events_);
        for (const Event& e : delivering_) {
            Deliver(e.kind, e.a, e.b);
            Deliver(e.kind, e.b, e.a);
        }
        delivering_.clear();
    }
}

void PhysicsWorld::OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask, std::vector<Collider2D*>& out) {
    out.clear();
    b2AABB box;
    float r = toPhysics(radius);
    box.lowerBound.Set(toPhysics(center.x) - r, toPhysics(center.y) - r);
    box.upperBound.Set(toPhysics(center.x) + r, toPhysics(center.y) + r);
    if (layerMask & items_.layers()) {
        items_.Refit();
        items_.Query(layerMask, box, [&](int32_t, const ItemGrid::Item& it) {
            if (it.collider->isLive()) out.push_back(it.collider);
        });
    }
    if (!(layerMask & bodyLayers_)) {
        FinishQuery(center, radius, out, out.size());
        return;
    }
    if (!indexed_) BuildIndex();
    // Changed since the index was built: what Box2D's tree would offer, tested like the items.
    for (Collider2D* c : loose_) {
        if (c->fixtures_.empty() || !c->targetBody()->IsEnabled()) continue;
        if ((layerMask & (1u << (c->gameObject->layer & 31))) && c->isLive()) out.push_back(c);
    }
    const size_t tested = out.size();
    QueryIndex(center, radius, layerMask, out);
    FinishQuery(center, radius, out, tested);
}

void PhysicsWorld::FinishQuery(Vector2 center, float radius, std::vector<Collider2D*>& out, size_t tested) const {
    // Exact test of the first `tested` (the rest passed it already), then creation order so that a
    // seed reproduces a run; one entry per collider.
    size_t w = 0;
    for (size_t i = 0; i < tested; ++i)
        if (out[i]->TestCircle(center, radius)) out[w++] = out[i];
    for (size_t i = tested; i < out.size(); ++i) out[w++] = out[i];
    out.resize(w);
    std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->id() < b->id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// ---------------------------------------------------------------- the circle queries' index

void PhysicsWorld::RemoveBoxed(Collider2D* c) {
    if (c->boxedAt_ < 0) return;
    Boxed& b = boxed_[static_cast<size_t>(c->boxedAt_)];
    if (b.entry >= 0) {
        entries_[static_cast<size_t>(b.entry)].stale = true;
    } else if (b.entry == kLoose) {
        auto at = std::find(loose_.begin(), loose_.end(), c);
        if (at != loose_.end()) loose_.erase(at);
    }
    b = boxed_.back();
    b.collider->boxedAt_ = c->boxedAt_;
    boxed_.pop_back();
    c->boxedAt_ = -1;
}

void PhysicsWorld::Touch(Collider2D* c) {
    // Listed while Box2D's tree holds it: it has fixtures and its body is switched on.
    const b2Body* body = c->targetBody();
    if (c->fixtures_.empty() || !body || !body->IsEnabled()) {
        RemoveBoxed(c);
        return;
    }
    if (c->boxedAt_ < 0) {
        const b2Shape* circle = nullptr;
        if (c->fixtureShapes_.size() == 1 && c->fixtureShapes_[0]->m_type == b2Shape::e_circle) circle = c->fixtureShapes_[0];
        c->boxedAt_ = static_cast<int32_t>(boxed_.size());
        boxed_.push_back({c, body, circle, kOutside});
    }
    if (!indexed_) return;
    Boxed& b = boxed_[static_cast<size_t>(c->boxedAt_)];
    if (b.entry == kLoose) return;
    if (loose_.size() == kMaxLoose) {
        indexed_ = false;  // many changes: the next query builds the index again
        return;
    }
    if (b.entry >= 0) entries_[static_cast<size_t>(b.entry)].stale = true;
    b.entry = kLoose;
    loose_.push_back(c);
}

void PhysicsWorld::BuildIndex() {
    constexpr float kMargin = b2_aabbExtension;
    indexed_ = true;
    loose_.clear();
    entries_.clear();
    entryCell_.clear();
    // The entries as Box2D's tree holds them (boxed_ lists the fixtures of enabled bodies), unsorted.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Boxed& b : boxed_) {
        const b2Transform& xf = b.body->GetTransform();
        Entry e;
        e.stale = false;
        e.collider = b.collider;
        if (b.circle) {
            // As Collider2D::TestCircle places it.
            e.p = b2Mul(xf, static_cast<const b2CircleShape*>(b.circle)->m_p);
            e.r = b.circle->m_radius;
            e.box.lowerBound = e.box.upperBound = e.p;
        } else {
            bool first = true;
            for (const b2Shape* s : b.collider->fixtureShapes_) {
                for (int32 k = 0; k < s->GetChildCount(); ++k) {
                    b2AABB a;
                    s->ComputeAABB(&a, xf, k);
                    if (first) e.box = a;
                    else e.box.Combine(a);
                    first = false;
                }
            }
            if (first) e.box.lowerBound = e.box.upperBound = xf.p;
            e.box.lowerBound -= b2Vec2(kMargin, kMargin);
            e.box.upperBound += b2Vec2(kMargin, kMargin);
            e.p = e.box.GetCenter();
            e.r = -1.f;
        }
        if (std::isfinite(e.p.x) && std::isfinite(e.p.y)) {
            x0 = std::min(x0, e.p.x); x1 = std::max(x1, e.p.x);
            y0 = std::min(y0, e.p.y); y1 = std::max(y1, e.p.y);
        }
        b.entry = static_cast<int32_t>(entries_.size());  // its unsorted place, for now
        entries_.push_back(e);
    }
    if (x0 > x1) x0 = x1 = y0 = y1 = 0.f;
    // About one entry in two cells: a query reads a few short rows of cells and few entries
    // beyond its reach.
    const size_t n = entries_.size();
    const float w = std::max(x1 - x0, 1e-3f), h = std::max(y1 - y0, 1e-3f);
    float cell = std::max(std::sqrt(0.5f * w * h / static_cast<float>(std::max<size_t>(n, 1))), 1e-3f);
    for (;;) {
        gnx_ = static_cast<int32_t>(std::min(w / cell, 1024.f)) + 1;
        gny_ = static_cast<int32_t>(std::min(h / cell, 1024.f)) + 1;
        if (static_cast<size_t>(gnx_) * static_cast<size_t>(gny_) <= 4 * n + 64) break;
        cell *= 1.25f;
    }
    gx0_ = x0;
    gy0_ = y0;
    ginv_ = 1.f / cell;
    // Entries are found by their centres, every query widened by the largest reach of an entry:
    // the few larger than a cell (walls along the arena) are kept apart and tested one by one.
    float reach = 0.f;
    const size_t cells = static_cast<size_t>(gnx_) * static_cast<size_t>(gny_);
    cellStart_.assign(cells + 1, 0);
    for (const Entry& e : entries_) {
        float r = e.r + kMargin;
        if (e.r < 0.f) r = 0.5f * std::max(e.box.upperBound.x - e.box.lowerBound.x, e.box.upperBound.y - e.box.lowerBound.y);
        int32_t c = -1;
        if (r <= cell) {
            reach = std::max(reach, r);
            c = IndexCell(e.p.x, e.p.y);
            ++cellStart_[static_cast<size_t>(c) + 1];
        }
        entryCell_.push_back(c);
    }
    reach_ = reach;
    for (size_t i = 1; i <= cells; ++i) cellStart_[i] += cellStart_[i - 1];
    // The large ones go after the grid's entries.
    const int32_t gridded = cellStart_[cells];
    int32_t nextLarge = gridded;
    sorted_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t c = entryCell_[i];
        const int32_t at = c >= 0 ? cellStart_[static_cast<size_t>(c)]++ : nextLarge++;
        sorted_[static_cast<size_t>(at)] = entries_[i];
        entryCell_[i] = at;  // from here on: the entry's sorted place
    }
    // cellStart_[c] now holds where cell c ends: shifted by one, it holds where each starts.
    for (size_t i = cells; i > 0; --i) cellStart_[i] = cellStart_[i - 1];
    cellStart_[0] = 0;
    largeFrom_ = gridded;
    for (Boxed& b : boxed_)
        if (b.entry >= 0) b.entry = entryCell_[static_cast<size_t>(b.entry)];
    entries_.swap(sorted_);
}
void PhysicsWorld::QueryIndex(Vector2 center, float radius, uint32_t layerMask, std::vector<Collider2D*>& out) {
    // The circle as Collider2D::TestCircle takes it, so that every entry's test is the same.
    const b2Vec2 qc(toPhysics(center.x), toPhysics(center.y));
    const float qr = toPhysics(radius);
    b2AABB qbox;
    qbox.lowerBound.Set(qc.x - qr, qc.y - qr);
    qbox.upperBound.Set(qc.x + qr, qc.y + qr);
    const float span = qr + reach_;
    const int32_t lo = IndexCell(qc.x - span, qc.y - span), hi = IndexCell(qc.x + span, qc.y + span);
    const int32_t ix0 = lo % gnx_, iy0 = lo / gnx_, ix1 = hi % gnx_, iy1 = hi / gnx_;
    auto scan = [&](const Entry* e, const Entry* end) {
        for (; e != end; ++e) {
            if (e->stale) continue;
            if (e->r >= 0.f) {
                if (!CirclesOverlap(e->p, e->r, qc, qr)) continue;
            } else if (!b2TestOverlap(e->box, qbox) || !e->collider->TestCircle(center, radius)) {
                continue;
            }
            Collider2D* c = e->collider;
            if ((layerMask & (1u << (c->gameObject->layer & 31))) && c->isLive()) out.push_back(c);
        }
    };
    const Entry* all = entries_.data();
    for (int32_t iy = iy0; iy <= iy1; ++iy) {
        const int32_t row = iy * gnx_;
        scan(all + cellStart_[static_cast<size_t>(row + ix0)], all + cellStart_[static_cast<size_t>(row + ix1 + 1)]);
    }
    scan(all + largeFrom_, all + entries_.size());
}

Collider2D* PhysicsWorld::OverlapCircle(Vector2 center, float radius, uint32_t layerMask) {
    OverlapCircleAll(center, radius, layerMask, firstHits_);
    return firstHits_.empty() ? nullptr : firstHits_.front();
}

// Box2D times every step, and every island of every step, with gettimeofday for its b2Profile,
// which this game never reads: with a thousand cells (a thousand islands) those clock calls were
// about a tenth of a frame. Box2D calls its timer through the dynamic linker, which binds the
// calls to the program's own definitions first, so these take the library's place and the profile
// reads zero. (If the library ever binds them internally, its own run and nothing else changes.)
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.f; }
