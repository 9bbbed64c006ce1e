/*
 * Ties a Box2D body to its object's transform, converting positions and velocities between game
 * and physics units. Around a step, PushPose sends a moved transform to the body and PullPose
 * brings the result back; lastPosition_ tells a move by game code from the body's own. A carried
 * body can be destroyed while its object is hidden: Park saves its state and fixture order, and
 * Unpark rebuilds it from them. Meanwhile body_ is null, so it may be used only after Unpark or a
 * check of parked_.
 */
#include "platform/Rigidbody2D.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Collider2D.h"
#include <algorithm>
#include <box2d/box2d.h>

namespace {
// What a body of this kind is made with, when it is first made and each time it leaves its park.
b2BodyDef BodyDefFor(const Rigidbody2D::Def& def) {
    // Position and the enabled flag are left to the caller, since a new body and a rebuilt one
    // take them from different places.
    b2BodyDef bd;
    bd.type = def.type == BodyType::Dynamic ? b2_dynamicBody : def.type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
    bd.linearDamping = def.linearDrag;
    bd.fixedRotation = def.fixedRotation;
    bd.allowSleep = false;  // cells keep reporting their contacts
    bd.bullet = false;
    return bd;
}
}  // namespace

Rigidbody2D::Rigidbody2D(GameObject* owner, const Def& def) : Component(owner), def_(def) {
    PhysicsWorld& pw = owner->scene->physics;
    b2BodyDef bd = BodyDefFor(def);
    // Starting from the transform's own position keeps the first PushPose from seeing a move that
    // never happened.
    lastPosition_ = owner->transform.position();
    bd.position.Set(pw.toPhysics(lastPosition_.x), pw.toPhysics(lastPosition_.y));
    bd.enabled = owner->activeInHierarchy();
    body_ = pw.world()->CreateBody(&bd);
    pw.Register(this);
    RestoreMass();
}

Rigidbody2D::~Rigidbody2D() = default;

// Box2D can recompute a body's mass from its fixtures when they change, so this has to run again
// afterwards. Bodies that are not dynamic have no mass to set.
void Rigidbody2D::RestoreMass() {
    if (def_.type != BodyType::Dynamic) return;
    b2MassData md;
    md.mass = def_.mass;
    md.center.SetZero();
    md.I = def_.mass;
    body_->SetMassData(&md);
}

void Rigidbody2D::AddImpulse(Vector3 impulse) {
    Unpark();
    PhysicsWorld& pw = gameObject->scene->physics;
    body_->ApplyLinearImpulseToCenter(b2Vec2(pw.toPhysics(impulse.x), pw.toPhysics(impulse.y)), true);
}

Vector2 Rigidbody2D::velocity() const {
    PhysicsWorld& pw = gameObject->scene->physics;
    // Answered from the saved values, so asking for the velocity does not rebuild a parked body.
    if (parked_) return {pw.toGame(parkedVx_), pw.toGame(parkedVy_)};
    b2Vec2 v = body_->GetLinearVelocity();
    return {pw.toGame(v.x), pw.toGame(v.y)};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    Unpark();
    PhysicsWorld& pw = gameObject->scene->physics;
    body_->SetLinearVelocity(b2Vec2(pw.toPhysics(v.x), pw.toPhysics(v.y)));
}

void Rigidbody2D::PushPose() {
    Unpark();
    Vector3 p = gameObject->transform.position();
    pushedPosition_ = p;
    // Exact comparison works because lastPosition_ was read from this same transform. A change in
    // z alone moves no body, but pushedPosition_ has already recorded it for PullPose.
    if (p.x == lastPosition_.x && p.y == lastPosition_.y) return;
    // Keeps a carried body from drifting on an old velocity away from the place it is given.
    if (def_.followTransform) body_->SetLinearVelocity(b2Vec2(0.f, 0.f));
    PhysicsWorld& pw = gameObject->scene->physics;
    body_->SetTransform(b2Vec2(pw.toPhysics(p.x), pw.toPhysics(p.y)), body_->GetAngle());
    lastPosition_ = p;
    TouchColliders();
}

void Rigidbody2D::TouchColliders() {
    PhysicsWorld& pw = gameObject->scene->physics;
    for (Collider2D* c : colliders_) pw.Touch(c);
}

void Rigidbody2D::PullPose() {
    if (def_.type == BodyType::Static || def_.followTransform) return;
    Unpark();
    PhysicsWorld& pw = gameObject->scene->physics;
    b2Vec2 p = body_->GetPosition();
    // Nothing moves a transform during the step: it is where PushPose found it.
    Vector3 np{pw.toGame(p.x), pw.toGame(p.y), pushedPosition_.z};
    gameObject->transform.SetPosition(np);
    // Read back instead of copying np: if the transform returned a slightly rounded value, the
    // next PushPose would take the difference for a move by game code.
    lastPosition_ = gameObject->transform.position();
}

void Rigidbody2D::OnEnable() {
    Unpark();
    // The pose goes in before the body is switched on, so it does not make contacts at the place
    // where it was hidden.
    PushPose();
    body_->SetEnabled(true);
    TouchColliders();
    gameObject->scene->physics.UpdateLive(this);
}

void Rigidbody2D::OnDisable() {
    if (parked_) return;
    body_->SetEnabled(false);
    TouchColliders();
    gameObject->scene->physics.UpdateLive(this);
    // Comes last because Park refuses a body that is still enabled.
    Park();
}

// All fixtures are checked before anything is taken apart, so an early return leaves the body
// whole and merely switched off. A list filled halfway by then is cleared at the next attempt.
void Rigidbody2D::Park() {
    if (parked_ || !def_.followTransform || body_->IsEnabled() || gameObject->activeInHierarchy()) return;
    // A switched-off body has no broad-phase proxies and no contacts: taking it out and making it
    // again touches nothing else in Box2D's world.
    parkedFixtures_.clear();
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (!f->IsSensor() || !c || std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) return;
        auto at = std::find(c->fixtures_.begin(), c->fixtures_.end(), f);
        if (at == c->fixtures_.end()) return;
        // The index is kept, not the pointer, because the fixture dies with the body.
        parkedFixtures_.push_back({c, static_cast<uint32_t>(at - c->fixtures_.begin())});
    }
    std::reverse(parkedFixtures_.begin(), parkedFixtures_.end());  // Box2D lists the newest first
    PhysicsWorld& pw = gameObject->scene->physics;
    const b2Vec2 p = body_->GetPosition(), v = body_->GetLinearVelocity();
    parkedX_ = p.x;
    parkedY_ = p.y;
    parkedAngle_ = body_->GetAngle();
    parkedVx_ = v.x;
    parkedVy_ = v.y;
    parkedW_ = body_->GetAngularVelocity();
    parkedAwake_ = body_->IsAwake();
    for (Collider2D* c : colliders_) {
        pw.RemoveBoxed(c);
        // The count lets Unpark size the arrays again; zero means the collider has nothing to
        // restore.
        c->parkedFixtures_ = static_cast<uint32_t>(c->fixtures_.size());
        c->fixtures_.clear();
        c->fixtureShapes_.clear();
    }
    // Destroying a body frees its fixtures too, which is why the colliders dropped their pointers
    // above.
    pw.world()->DestroyBody(body_);
    body_ = nullptr;
    parked_ = true;
    for (Collider2D* c : colliders_) pw.UpdateLive(c);
}

void Rigidbody2D::Unpark() {
    if (!parked_) return;
    PhysicsWorld& pw = gameObject->scene->physics;
    b2BodyDef bd = BodyDefFor(def_);
    bd.position.Set(parkedX_, parkedY_);
    bd.angle = parkedAngle_;
    bd.linearVelocity.Set(parkedVx_, parkedVy_);
    bd.angularVelocity = parkedW_;
    bd.awake = parkedAwake_;
    // Stays off while the fixtures are added, so they get no broad-phase proxies yet; OnEnable
    // switches it on.
    bd.enabled = false;
    body_ = pw.world()->CreateBody(&bd);
    // Cleared as soon as the body exists, so a call to body() from here on returns it and does not
    // start a second rebuild.
    parked_ = false;
    // The fixtures in their old order, with the shapes they had (each collider's shapes follow
    // the scale they were last built at).
    for (Collider2D* c : colliders_) {
        if (!c->parkedFixtures_) continue;
        // The slots are made empty first because the loop below fills them by index, in creation
        // order, which may alternate between colliders.
        c->fixtures_.assign(c->parkedFixtures_, nullptr);
        c->fixtureShapes_.assign(c->parkedFixtures_, nullptr);
        c->ResizeShapes(c->builtScale_, c->shapeTemplates_);
        c->parkedFixtures_ = 0;
    }
    for (const auto& [c, k] : parkedFixtures_) {
        b2Fixture* f = c->MakeFixture(body_, k);
        c->fixtures_[k] = f;
        // Box2D clones the shape it is given, so the pointer to keep is the fixture's own copy.
        c->fixtureShapes_[k] = f->GetShape();
    }
    parkedFixtures_.clear();
    RestoreMass();
    // Making fixtures resets the mass, which may turn a velocity's negative zero positive.
    body_->SetLinearVelocity(b2Vec2(parkedVx_, parkedVy_));
    body_->SetAngularVelocity(parkedW_);
    // Runs once every fixture is back, so the physics world sees complete colliders.
    for (Collider2D* c : colliders_) {
        pw.Touch(c);
        pw.UpdateLive(c);
    }
}
