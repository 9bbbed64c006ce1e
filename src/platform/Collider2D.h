#pragma once
#include "platform/Component.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
class Rigidbody2D;

// A collider. It sits on the Rigidbody2D of its own object, or on a static body of its own.
// Its shape follows the world scale of scaleSource (its own transform unless told otherwise).
class Collider2D : public Component {
public:
    Collider2D(GameObject* owner, bool trigger);
    ~Collider2D() override;

    bool isTrigger;
    // For colliders without a body of their own: re-read the transform every step (moving or
    // growing triggers). Otherwise the pose is read when the collider is enabled or synced.
    // Set it before the collider's first physics step.
    bool followTransform = false;
    Transform* scaleSource = nullptr;
    // Whether trigger contacts of this collider report a stay every step (set by WantTriggerStay).
    bool reportsTriggerStay = false;
    // The game component this collider belongs to (a cell's colliders point at their cell).
    Component* owner = nullptr;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isLive() const;  // enabled and its object active
    uint32_t id() const { return id_; }
    Rigidbody2D* attachedRigidbody() const { return rb_; }
    bool hasOwnBody() const { return ownBody_ != nullptr; }
    // Moves a static collider's body to its transform now (after game code placed the object).
    void SyncPose();
    // Re-reads the world scale and resizes the shapes in place (no end and begin of contacts).
    void SyncScale();
    bool TestCircle(Vector2 center, float radius) const;
    Vector2 currentScale() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Derived constructors call Attach() once their shape data is set.
    void Attach();
    // Makes the Box2D shapes of this collider at the given world scale, in game units.
    virtual void MakeShapes(Vector2 scale, std::vector<b2Shape*>& out) = 0;
    // Resizes shapes made by MakeShapes (or the fixtures' copies of them) in place.
    virtual void ResizeShapes(Vector2 scale, const std::vector<b2Shape*>& shapes) = 0;
    float phys(float v) const;
    std::vector<b2Fixture*> fixtures_;
    std::vector<b2Shape*> fixtureShapes_;   // the fixtures' own shapes, resized as the scale changes
    std::vector<b2Shape*> shapeTemplates_;  // made once; a collider switched on again reuses them

private:
    void CreateFixtures();
    void DestroyFixtures();
    b2Body* targetBody() const;
    bool enabled_ = true;
    uint32_t id_;
    Rigidbody2D* rb_ = nullptr;
    b2Body* ownBody_ = nullptr;
    Vector2 builtScale_{1.f, 1.f};
};
