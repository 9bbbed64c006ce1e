#pragma once
#include "platform/Component.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <cstdint>
#include <utility>
#include <vector>

class b2Body;
class Collider2D;

enum class BodyType { Static, Kinematic, Dynamic };

// A Box2D body that moves its object. Dynamic bodies write their pose back to the transform after
// each step; a transform moved by game code is pushed to the body before the next step.
class Rigidbody2D : public Component {
public:
    struct Def {
        BodyType type = BodyType::Dynamic;
        float mass = 1.f;           // fixed, whatever the collider size
        float linearDrag = 0.f;     // Box2D linear damping
        bool fixedRotation = true;
        // Carried by its transform (a probe on a moving parent): pushed every step, never pulled.
        bool followTransform = false;
    };
    Rigidbody2D(GameObject* owner, const Def& def);
    ~Rigidbody2D() override;

    void AddImpulse(Vector3 impulse);  // through the centre of mass
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float mass() const { return def_.mass; }
    BodyType bodyType() const { return def_.type; }
    bool followsTransform() const { return def_.followTransform; }
    // Drawing only: whether the body is interpolated between steps.
    bool interpolate = false;

    // A parked body (see Park) is made again first.
    b2Body* body() { Unpark(); return body_; }
    void PushPose();      // transform to body, when game code moved it
    void PullPose();      // body to transform, after a step (PushPose came before it)
    void RestoreMass();   // keeps the configured mass after shape changes
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    // The physics world's circle-query index learns when this body moves or is switched on or off.
    void TouchColliders();
    // A carried body whose shapes are all triggers (a cell's battle-royale probe, hidden nearly
    // always) leaves Box2D's world while its object is hidden: Box2D walks every body it holds
    // several times a step, switched on or not. Its place in Box2D's body list cannot matter (it
    // is in no island with others and only PushPose moves it), so it is made again, exactly as it
    // was, when it is shown or anything asks for it.
    void Park();
    void Unpark();
    bool parked_ = false;
    float parkedX_ = 0.f, parkedY_ = 0.f, parkedAngle_ = 0.f, parkedVx_ = 0.f, parkedVy_ = 0.f, parkedW_ = 0.f;
    bool parkedAwake_ = true;
    // Its fixtures in the order they were made: a collider and the index of the shape.
    std::vector<std::pair<Collider2D*, uint32_t>> parkedFixtures_;
    std::vector<Collider2D*> colliders_;  // the colliders on this body
    Def def_;
    uint32_t order_ = 0;   // creation order, kept by the physics world
    bool listed_ = false;  // in the physics world's list of live bodies
    b2Body* body_ = nullptr;
    Vector3 lastPosition_{};
    Vector3 pushedPosition_{};  // the transform's position when this step began
};
