#include "platform/PhysicsWorld.h"
#include "platform/Collider2D.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody2D.h"
#include <algorithm>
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
        return ((m[la] >> lb) & 1u) && ((m[lb] >> la) & 1u);
    }
private:
    void Report(b2Contact* c, bool begin) {
        auto* a = reinterpret_cast<Collider2D*>(c->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider2D*>(c->GetFixtureB()->GetUserData().pointer);
        if (!a || !b || a == b) return;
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
    events_.reserve(8192);
    delivering_.reserve(8192);
}

PhysicsWorld::~PhysicsWorld() { Shutdown(); }

void PhysicsWorld::Shutdown() {
    if (shutdown_) return;
    shutdown_ = true;
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    events_.clear();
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
}

void PhysicsWorld::Register(Collider2D* c) { colliders_.push_back(c); }
void PhysicsWorld::WantTriggerStay(Collider2D* c) { c->reportsTriggerStay = true; }
void PhysicsWorld::Register(Rigidbody2D* rb) { bodies_.push_back(rb); }

void PhysicsWorld::Queue(EventKind k, Collider2D* a, Collider2D* b) {
    if (shutdown_) return;
    events_.push_back({k, a, b});
}

void PhysicsWorld::Step(float dt) {
    for (Rigidbody2D* rb : bodies_)
        if (rb->gameObject->activeInHierarchy()) rb->PushPose();
    // Only colliders that can move or grow between steps are looked at: those on a body, and
    // static ones that follow their transform. Resting items (most of the arena) cost nothing here.
    if (movers_.size() + resting_ != colliders_.size()) {
        movers_.clear();
        resting_ = 0;
        for (Collider2D* c : colliders_) {
            if (!c->hasOwnBody() || c->followTransform) movers_.push_back(c);
            else ++resting_;
        }
    }
    for (Collider2D* c : movers_) {
        if (!c->isLive()) continue;
        if (c->hasOwnBody()) { c->SyncPose(); c->SyncScale(); }
        else c->SyncScale();
    }
    world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
    ++steps_;
    for (Rigidbody2D* rb : bodies_)
        if (rb->gameObject->activeInHierarchy()) rb->PullPose();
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
    struct Query : b2QueryCallback {
        std::vector<Collider2D*>* out;
        uint32_t mask;
        bool ReportFixture(b2Fixture* f) override {
            auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
            if (c && (mask & (1u << (c->gameObject->layer & 31))) && c->isLive()) out->push_back(c);
            return true;
        }
    } q;
    q.out = &out;
    q.mask = layerMask;
    b2AABB box;
    float r = toPhysics(radius);
    box.lowerBound.Set(toPhysics(center.x) - r, toPhysics(center.y) - r);
    box.upperBound.Set(toPhysics(center.x) + r, toPhysics(center.y) + r);
    world_->QueryAABB(&q, box);
    // Exact test, then creation order so that a seed reproduces a run; one entry per collider.
    size_t w = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i]->TestCircle(center, radius)) out[w++] = out[i];
    out.resize(w);
    std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->id() < b->id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

Collider2D* PhysicsWorld::OverlapCircle(Vector2 center, float radius, uint32_t layerMask) {
    static thread_local std::vector<Collider2D*> buf;
    OverlapCircleAll(center, radius, layerMask, buf);
    return buf.empty() ? nullptr : buf.front();
}
