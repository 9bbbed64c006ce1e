#include "platform/Rigidbody2D.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include <box2d/box2d.h>

Rigidbody2D::Rigidbody2D(GameObject* owner, const Def& def) : Component(owner), def_(def) {
    PhysicsWorld& pw = owner->scene->physics;
    b2BodyDef bd;
    bd.type = def.type == BodyType::Dynamic ? b2_dynamicBody : def.type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
    lastPosition_ = owner->transform.position();
    bd.position.Set(pw.toPhysics(lastPosition_.x), pw.toPhysics(lastPosition_.y));
    bd.linearDamping = def.linearDrag;
    bd.fixedRotation = def.fixedRotation;
    bd.allowSleep = false;  // cells keep reporting their contacts
    bd.bullet = false;
    bd.enabled = owner->activeInHierarchy();
    body_ = pw.world()->CreateBody(&bd);
    pw.Register(this);
    RestoreMass();
}

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::RestoreMass() {
    if (def_.type != BodyType::Dynamic) return;
    b2MassData md;
    md.mass = def_.mass;
    md.center.SetZero();
    md.I = def_.mass;
    body_->SetMassData(&md);
}

void Rigidbody2D::AddImpulse(Vector3 impulse) {
    PhysicsWorld& pw = gameObject->scene->physics;
    body_->ApplyLinearImpulseToCenter(b2Vec2(pw.toPhysics(impulse.x), pw.toPhysics(impulse.y)), true);
}

Vector2 Rigidbody2D::velocity() const {
    PhysicsWorld& pw = gameObject->scene->physics;
    b2Vec2 v = body_->GetLinearVelocity();
    return {pw.toGame(v.x), pw.toGame(v.y)};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    PhysicsWorld& pw = gameObject->scene->physics;
    body_->SetLinearVelocity(b2Vec2(pw.toPhysics(v.x), pw.toPhysics(v.y)));
}

void Rigidbody2D::PushPose() {
    Vector3 p = gameObject->transform.position();
    pushedPosition_ = p;
    if (p.x == lastPosition_.x && p.y == lastPosition_.y) return;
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
    PhysicsWorld& pw = gameObject->scene->physics;
    b2Vec2 p = body_->GetPosition();
    // Nothing moves a transform during the step: it is where PushPose found it.
    Vector3 np{pw.toGame(p.x), pw.toGame(p.y), pushedPosition_.z};
    gameObject->transform.SetPosition(np);
    lastPosition_ = gameObject->transform.position();
}

void Rigidbody2D::OnEnable() {
    PushPose();
    body_->SetEnabled(true);
    TouchColliders();
    gameObject->scene->physics.UpdateLive(this);
}

void Rigidbody2D::OnDisable() {
    body_->SetEnabled(false);
    TouchColliders();
    gameObject->scene->physics.UpdateLive(this);
}
