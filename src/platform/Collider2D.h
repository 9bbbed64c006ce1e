#pragma once
#include "platform/Component.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
class PhysicsWorld;
class Rigidbody2D;

// A collider. It sits on the Rigidbody2D of its own object, or on a static body of its own; a
// trigger without a Rigidbody2D that stays where it is put (an arena item) rests in the physics
// world's item grid instead of being a Box2D body, with the same contact reports.
// Its shape follows the world scale of scaleSource (its own transform unless told otherwise).
// Its layer is read when it is made, shown or placed.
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
    bool hasOwnBody() const { return ownBody_ != nullptr || ownParked_; }
    // Whether it rests in the item grid (a trigger without a body that does not follow its transform).
    bool isGridItem() const { return itemSlot_ >= 0; }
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
    void Attach(bool startEnabled = true);
    // Makes the Box2D shapes of this collider at the given world scale, in game units.
    virtual void MakeShapes(Vector2 scale, std::vector<b2Shape*>& out) = 0;
    // Resizes shapes made by MakeShapes (or the fixtures' copies of them) in place.
    virtual void ResizeShapes(Vector2 scale, const std::vector<b2Shape*>& shapes) = 0;
    float phys(float v) const;
    std::vector<b2Fixture*> fixtures_;
    std::vector<b2Shape*> fixtureShapes_;   // the fixtures' own shapes, resized as the scale changes
    std::vector<b2Shape*> shapeTemplates_;  // made once; a collider switched on again reuses them

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    void CreateFixtures();
    // Fixture k of this collider's shapes, on body.
    b2Fixture* MakeFixture(b2Body* body, uint32_t k);
    // Fixtures of the first `count` shapes, in order, on body.
    void AddFixtures(b2Body* body, uint32_t count);
    // While its object is hidden, a body of its own leaves Box2D's world (see Rigidbody2D::Park:
    // a static body's place in Box2D's list never matters) and is made again when it is needed.
    void ParkOwnBody();
    void UnparkOwnBody();
    void Unpark();
    void DestroyFixtures();
    void MakeOwnBody();  // a static body of its own at its transform
    void MakeOwnBodyAt(float x, float y, float angle, bool enabled);  // in physics units, radians
    // A grid item that is asked to follow its transform becomes a Box2D body (at its first step).
    void LeaveGrid();
    void PlaceInGrid();
    b2Body* targetBody() const;
    bool enabled_ = true;
    bool hasShapes_ = false;  // a grid item's shapes are made (it is enabled)
    bool probes_ = false;     // on a dynamic body: it touches grid items
    bool probing_ = false;    // live, with shapes: in the physics world's list of probing colliders
    bool moving_ = false;     // live and synced every step
    uint32_t id_;
    int32_t itemSlot_ = -1;
    int32_t itemPairs_ = 0;   // touching pairs with grid items (kept by PhysicsWorld)
    int32_t boxedAt_ = -1;    // its place in the physics world's list of colliders with fixtures
    Rigidbody2D* rb_ = nullptr;
    b2Body* ownBody_ = nullptr;
    Vector2 builtScale_{1.f, 1.f};
    bool ownParked_ = false;
    uint32_t parkedFixtures_ = 0;  // fixtures it had when its body was parked
    float parkedX_ = 0.f, parkedY_ = 0.f, parkedAngle_ = 0.f;
};
