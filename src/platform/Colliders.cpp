/*
 * Gives a game object its shape in the physics world and keeps that shape in step with the
 * object's transform, scale and visibility. A collider lives in one of three places: in the item
 * grid (a trigger without a Rigidbody2D), on a static body of its own, or on its Rigidbody2D's
 * body. Derived constructors call Attach, which picks the place; CreateFixtures and
 * DestroyFixtures then fill and empty it. Shape templates outlive the fixtures, so later builds
 * only resize them. While its object is hidden, an own body is parked: destroyed, with its pose
 * and fixture count remembered for UnparkOwnBody.
 */
#include "platform/BoxCollider2D.h"
#include "platform/CircleCollider2D.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/PolygonCollider2D.h"
#include "platform/Rigidbody2D.h"
#include "platform/Scene.h"
#include <box2d/box2d.h>
#include <cmath>

// Makes no shapes yet: MakeShapes is virtual, so Attach has to wait until a derived constructor
// has set its radius or paths and, if given, another scale source.
Collider2D::Collider2D(GameObject* owner, bool trigger) : Component(owner), isTrigger(trigger) {
    id_ = owner->scene->physics.NextColliderId();
    scaleSource = &owner->transform;
}

Collider2D::~Collider2D() {
    // Bodies and fixtures die with the world; a grid item gives its slot back; the templates are ours.
    if (itemSlot_ >= 0) gameObject->scene->physics.DropItem(this);
    if (boxedAt_ >= 0) gameObject->scene->physics.RemoveBoxed(this);
    for (b2Shape* t : shapeTemplates_) delete t;
}

float Collider2D::phys(float v) const { return gameObject->scene->physics.toPhysics(v); }

// Null while the body is parked.
b2Body* Collider2D::targetBody() const { return rb_ ? rb_->body_ : ownBody_; }

// Mirroring is dropped, so a scale of (-2, 1) reads as (2, 1) and a circle's radius cannot turn
// negative.
Vector2 Collider2D::currentScale() const {
    Vector3 s = scaleSource->lossyScale();
    return {std::fabs(s.x), std::fabs(s.y)};
}

// Has to run once the derived class can answer MakeShapes. A grid item returns early, with neither
// a body nor a Register call; LeaveGrid makes up for both if it later moves out.
void Collider2D::Attach(bool startEnabled) {
    enabled_ = startEnabled;
    PhysicsWorld& pw = gameObject->scene->physics;
    rb_ = gameObject->GetComponent<Rigidbody2D>();
    if (!rb_ && isTrigger) {
        // Most likely an arena item: it rests in the item grid (until its first step shows that
        // it follows its transform, see PhysicsWorld::Step).
        pw.AddItem(this);
        if (enabled_) CreateFixtures();
        return;
    }
    if (!rb_) MakeOwnBody();
    else rb_->colliders_.push_back(this);
    probes_ = rb_ && rb_->bodyType() == BodyType::Dynamic;
    pw.Register(this);
    if (enabled_) {
        CreateFixtures();
    } else {
        // Its shapes and their lists are made now, so that switching it on in play allocates nothing.
        builtScale_ = currentScale();
        MakeShapes(builtScale_, shapeTemplates_);
        fixtures_.reserve(shapeTemplates_.size());
        fixtureShapes_.reserve(shapeTemplates_.size());
    }
}

void Collider2D::MakeOwnBody() {
    PhysicsWorld& pw = gameObject->scene->physics;
    const Vector3 p = gameObject->transform.position();
    // The factor is pi / 180, as Box2D takes radians: 90 degrees becomes about 1.5708.
    MakeOwnBodyAt(pw.toPhysics(p.x), pw.toPhysics(p.y), gameObject->transform.rotation().zAngle() * 0.0174532925f,
                  gameObject->activeInHierarchy());
}

void Collider2D::MakeOwnBodyAt(float x, float y, float angle, bool enabled) {
    b2BodyDef bd;
    bd.type = b2_staticBody;
    bd.position.Set(x, y);
    bd.angle = angle;
    bd.enabled = enabled;
    ownBody_ = gameObject->scene->physics.world()->CreateBody(&bd);
}

// Moves a grid item to a static body of its own. The slot is given up first, because
// CreateFixtures takes its grid branch for as long as itemSlot_ is set. The templates are kept and
// resized for the new fixtures.
void Collider2D::LeaveGrid() {
    PhysicsWorld& pw = gameObject->scene->physics;
    pw.DropItem(this);
    hasShapes_ = false;
    MakeOwnBody();
    pw.Register(this);
    if (enabled_) CreateFixtures();
    ParkOwnBody();  // hidden (a cell's bomb until it is thrown): out of Box2D's world until shown
}

void Collider2D::PlaceInGrid() { gameObject->scene->physics.PlaceItem(this); }

// Calling it twice does no harm: a grid item stops at hasShapes_, a collider on a body at its
// non-empty fixture list. A grid item has no fixtures; its templates themselves are its shapes.
void Collider2D::CreateFixtures() {
    if (itemSlot_ >= 0) {
        if (hasShapes_) return;
        builtScale_ = currentScale();
        if (shapeTemplates_.empty()) MakeShapes(builtScale_, shapeTemplates_);
        else ResizeShapes(builtScale_, shapeTemplates_);
        hasShapes_ = true;
        // A hidden item only gets its shapes ready here; OnEnable places it.
        if (gameObject->activeInHierarchy()) PlaceInGrid();
        return;
    }
    // Must come before targetBody, which is null while parked. Unparking may bring the old
    // fixtures back, and then the check below ends the call.
    Unpark();
    b2Body* body = targetBody();
    if (!body || !fixtures_.empty()) return;
    builtScale_ = currentScale();
    // Shapes are made once; switching a collider on again (every respawn) only resizes them.
    if (shapeTemplates_.empty()) MakeShapes(builtScale_, shapeTemplates_);
    else ResizeShapes(builtScale_, shapeTemplates_);
    // Layers (0 to 31) are paired by the physics world's contact filter, not by Box2D's 16-bit filter.
    AddFixtures(body, static_cast<uint32_t>(shapeTemplates_.size()));
    gameObject->scene->physics.NoteBodyLayer(gameObject->layer);
    gameObject->scene->physics.Touch(this);
    // Box2D recomputes a body's mass from its fixtures' density when one is added or destroyed, so
    // the rigidbody's mass has to be set again after either.
    if (rb_) rb_->RestoreMass();
    gameObject->scene->physics.UpdateLive(this);
}

// Box2D clones the shape it is given, so the template stays owned by the collider and resizing it
// later does not touch the fixture. The user data leads from a fixture back to its collider.
b2Fixture* Collider2D::MakeFixture(b2Body* body, uint32_t k) {
    b2FixtureDef fd;
    fd.shape = shapeTemplates_[k];
    fd.isSensor = isTrigger;
    fd.density = 1.f;
    fd.friction = 0.f;
    fd.restitution = 0.f;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    return body->CreateFixture(&fd);
}

// Keeps both lists in template order, entry k belonging to shapeTemplates_[k].
// PolygonCollider2D::ResizeShapes relies on this to match shapes with paths.
void Collider2D::AddFixtures(b2Body* body, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        fixtures_.push_back(MakeFixture(body, k));
        fixtureShapes_.push_back(fixtures_.back()->GetShape());
    }
}

void Collider2D::Unpark() {
    if (rb_) rb_->Unpark();
    else UnparkOwnBody();
}

// Acts only on a disabled body of a hidden object. The lists are cleared because destroying the
// body frees its fixtures and their shapes. builtScale_ stays, as unparking needs it.
void Collider2D::ParkOwnBody() {
    if (!ownBody_ || ownBody_->IsEnabled() || gameObject->activeInHierarchy()) return;
    PhysicsWorld& pw = gameObject->scene->physics;
    const b2Vec2 p = ownBody_->GetPosition();
    parkedX_ = p.x;
    parkedY_ = p.y;
    parkedAngle_ = ownBody_->GetAngle();
    pw.RemoveBoxed(this);
    // Zero when the collider is switched off, so that unparking then brings back a bare body.
    parkedFixtures_ = static_cast<uint32_t>(fixtures_.size());
    fixtures_.clear();
    fixtureShapes_.clear();
    pw.world()->DestroyBody(ownBody_);
    ownBody_ = nullptr;
    ownParked_ = true;
}

void Collider2D::UnparkOwnBody() {
    if (!ownParked_) return;
    PhysicsWorld& pw = gameObject->scene->physics;
    // The body returns disabled and at its old pose; OnEnable moves it to the transform before
    // enabling it.
    MakeOwnBodyAt(parkedX_, parkedY_, parkedAngle_, false);
    ownParked_ = false;
    // On a body, SyncScale resizes the fixtures' own shapes and not the templates, which may
    // therefore still hold an older scale.
    if (parkedFixtures_) {
        // Its fixtures had every shape, in order, at the scale they were last built at.
        ResizeShapes(builtScale_, shapeTemplates_);
        AddFixtures(ownBody_, parkedFixtures_);
        parkedFixtures_ = 0;
    }
    pw.Touch(this);
    pw.UpdateLive(this);
}

void Collider2D::DestroyFixtures() {
    PhysicsWorld& pw = gameObject->scene->physics;
    if (itemSlot_ >= 0) {
        hasShapes_ = false;
        pw.LiftItem(this);  // ends its contacts, reported as exits
        return;
    }
    // A parked collider is rebuilt first, so that its remembered fixtures are really removed;
    // otherwise the next unparking would bring them back on a disabled collider.
    Unpark();
    b2Body* body = targetBody();
    if (!body) return;
    pw.RemoveBoxed(this);
    for (b2Fixture* f : fixtures_) body->DestroyFixture(f);  // ends its contacts, reported as exits
    fixtures_.clear();
    fixtureShapes_.clear();
    pw.UpdateLive(this);
    if (itemPairs_ > 0) pw.EndItemPairs(this);
    if (rb_) rb_->RestoreMass();
}

void Collider2D::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (e) CreateFixtures();
    else DestroyFixtures();
}

bool Collider2D::isLive() const { return enabled_ && gameObject->activeInHierarchy(); }

void Collider2D::SyncPose() {
    if (itemSlot_ >= 0) {
        // A hidden item takes its pose when it is shown.
        if (gameObject->scene->physics.ItemPlaced(this)) PlaceInGrid();
        return;
    }
    UnparkOwnBody();
    // A collider on a Rigidbody2D has no body of its own and leaves its pose to the rigidbody.
    if (!ownBody_) return;
    PhysicsWorld& pw = gameObject->scene->physics;
    Vector3 p = gameObject->transform.position();
    b2Vec2 np(pw.toPhysics(p.x), pw.toPhysics(p.y));
    float angle = gameObject->transform.rotation().zAngle() * 0.0174532925f;
    const b2Transform& cur = ownBody_->GetTransform();
    // An unchanged pose is not written again. The angle gets a tolerance because Box2D works it
    // out from a stored sine and cosine, which need not give back the exact input.
    if (cur.p.x != np.x || cur.p.y != np.y || std::fabs(cur.q.GetAngle() - angle) > 1e-6f) {
        ownBody_->SetTransform(np, angle);
        pw.Touch(this);
    }
}

// Resizes shapes in place instead of remaking fixtures. Without shapes or fixtures there is
// nothing to do, since CreateFixtures reads the scale afresh.
void Collider2D::SyncScale() {
    if (itemSlot_ >= 0) {
        if (!hasShapes_) return;
        Vector2 s = currentScale();
        if (s == builtScale_) return;
        builtScale_ = s;
        ResizeShapes(s, shapeTemplates_);
        if (gameObject->scene->physics.ItemPlaced(this)) PlaceInGrid();
        return;
    }
    if (fixtures_.empty()) return;
    Vector2 s = currentScale();
    if (s == builtScale_) return;
    builtScale_ = s;
    ResizeShapes(s, fixtureShapes_);
    // A static body's broad-phase boxes are refreshed only when it is moved.
    if (ownBody_) ownBody_->SetTransform(ownBody_->GetPosition(), ownBody_->GetAngle());
    gameObject->scene->physics.Touch(this);
}

// Takes world units and converts them to physics units. With an own body parked, targetBody is
// null, but the fixture list is empty too, so the loop never reads it and the answer is false.
bool Collider2D::TestCircle(Vector2 center, float radius) const {
    PhysicsWorld& pw = gameObject->scene->physics;
    if (itemSlot_ >= 0)
        return pw.ItemTouchesCircle(this, b2Vec2(pw.toPhysics(center.x), pw.toPhysics(center.y)), pw.toPhysics(radius));
    b2CircleShape c;
    c.m_radius = pw.toPhysics(radius);
    b2Transform tc;
    tc.Set(b2Vec2(pw.toPhysics(center.x), pw.toPhysics(center.y)), 0.f);
    const b2Body* body = targetBody();
    for (const b2Fixture* f : fixtures_) {
        const b2Shape* s = f->GetShape();
        if (s->m_type == b2Shape::e_circle) {
            const b2Vec2 at = b2Mul(body->GetTransform(), static_cast<const b2CircleShape*>(s)->m_p);
            if (PhysicsWorld::CirclesOverlap(at, s->m_radius, tc.p, c.m_radius)) return true;
        } else if (b2TestOverlap(s, 0, &c, 0, body->GetTransform(), tc)) {
            return true;
        }
    }
    return false;
}

void Collider2D::OnEnable() {
    if (itemSlot_ >= 0) {
        if (hasShapes_) PlaceInGrid();
        return;
    }
    UnparkOwnBody();
    if (ownBody_) {
        // Comes before SetEnabled, so that the body enters the simulation where the object is now
        // and not where it was parked.
        SyncPose();
        ownBody_->SetEnabled(true);
        gameObject->scene->physics.Touch(this);
        gameObject->scene->physics.NoteBodyLayer(gameObject->layer);
    }
    gameObject->scene->physics.UpdateLive(this);
}

void Collider2D::OnDisable() {
    PhysicsWorld& pw = gameObject->scene->physics;
    if (itemSlot_ >= 0) {
        pw.LiftItem(this);  // ends its contacts, reported as exits
        return;
    }
    if (ownBody_) {
        ownBody_->SetEnabled(false);
        pw.Touch(this);
    }
    pw.UpdateLive(this);
    if (itemPairs_ > 0) pw.EndItemPairs(this);
    // Has to be last: ParkOwnBody leaves a body alone that is still enabled.
    ParkOwnBody();
}

CircleCollider2D::CircleCollider2D(GameObject* owner, float r, bool trigger, Transform* src)
    : Collider2D(owner, trigger), radius(r) {
    if (src) scaleSource = src;
    Attach();
}

// A circle cannot become an ellipse, so the larger axis counts: radius 2 at scale (1, 3) becomes 6
// before the unit conversion.
void CircleCollider2D::MakeShapes(Vector2 scale, std::vector<b2Shape*>& out) {
    auto* c = new b2CircleShape();
    c->m_radius = phys(radius * std::max(scale.x, scale.y));
    out.push_back(c);
}

void CircleCollider2D::ResizeShapes(Vector2 scale, const std::vector<b2Shape*>& shapes) {
    for (b2Shape* sh : shapes) sh->m_radius = phys(radius * std::max(scale.x, scale.y));
}

PolygonCollider2D::PolygonCollider2D(GameObject* owner, std::vector<std::vector<Vector2>> p, bool trigger,
                                     Transform* src, bool startEnabled)
    : Collider2D(owner, trigger), paths(std::move(p)) {
    if (src) scaleSource = src;
    Attach(startEnabled);
}

// Corners beyond b2_maxPolygonVertices are dropped. Box2D builds the convex hull of the rest, so a
// dent in a path is filled.
static void SetPolygon(b2PolygonShape* shape, const std::vector<Vector2>& path, Vector2 scale, float k) {
    b2Vec2 pts[b2_maxPolygonVertices];
    int n = 0;
    for (const Vector2& v : path) {
        if (n == b2_maxPolygonVertices) break;
        pts[n++].Set(v.x * scale.x * k, v.y * scale.y * k);
    }
    // A degenerate scale (a shape shrunk to nothing) would fail Box2D's hull: keep a tiny box.
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, pts[i].x); maxX = std::max(maxX, pts[i].x);
        minY = std::min(minY, pts[i].y); maxY = std::max(maxY, pts[i].y);
    }
    // With a slop of 0.005 the least side is 0.1: a path 0.06 wide and 2 tall becomes a box of 0.1
    // by 2. An empty path has negative extents here, and std::max turns them into the smallest
    // box.
    if (n < 3 || maxX - minX < 20.f * b2_linearSlop || maxY - minY < 20.f * b2_linearSlop)
        shape->SetAsBox(std::max(10.f * b2_linearSlop, (maxX - minX) * 0.5f), std::max(10.f * b2_linearSlop, (maxY - minY) * 0.5f));
    else
        shape->Set(pts, n);
}

void PolygonCollider2D::MakeShapes(Vector2 scale, std::vector<b2Shape*>& out) {
    float k = phys(1.f);
    for (auto& path : paths) {
        auto* s = new b2PolygonShape();
        SetPolygon(s, path, scale, k);
        out.push_back(s);
    }
}

void PolygonCollider2D::ResizeShapes(Vector2 scale, const std::vector<b2Shape*>& shapes) {
    float k = phys(1.f);
    // Shape i was made from path i, so the order of paths must not change after MakeShapes.
    for (size_t i = 0; i < shapes.size() && i < paths.size(); ++i)
        SetPolygon(static_cast<b2PolygonShape*>(shapes[i]), paths[i], scale, k);
}

// Corners run counter-clockwise around the centre: size (4, 2) gives (-2, -1), (2, -1), (2, 1),
// (-2, 1).
static std::vector<std::vector<Vector2>> BoxPath(Vector2 size) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    return {{{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}};
}

BoxCollider2D::BoxCollider2D(GameObject* owner, Vector2 sz, bool trigger, Transform* src)
    : PolygonCollider2D(owner, BoxPath(sz), trigger, src), size_(sz) {}
