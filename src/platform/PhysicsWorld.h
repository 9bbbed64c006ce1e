#pragma once
#include "platform/Vector2.h"
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class b2World;
class b2Body;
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
// and delivered after it, and circle queries in creation order.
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
    void Register(Rigidbody2D* rb);
    uint32_t NextColliderId() { return nextId_++; }
    enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    void Queue(EventKind k, Collider2D* a, Collider2D* b);
    size_t pendingEvents() const { return events_.size(); }
    int stepCount() const { return steps_; }
    // Trigger stays are reported only for colliders that ask for them (most triggers do not).
    void WantTriggerStay(Collider2D* c);

private:
    struct Event { EventKind kind; Collider2D* a; Collider2D* b; };
    class Listener;
    void Deliver(EventKind k, Collider2D* self, Collider2D* other);
    PhysicsSettings settings_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Collider2D*> colliders_;
    std::vector<Collider2D*> movers_;  // colliders synced every step (see Step)
    size_t resting_ = 0;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Event> events_;
    std::vector<Event> delivering_;
    uint32_t nextId_ = 1;
    int steps_ = 0;
    bool shutdown_ = false;
};
