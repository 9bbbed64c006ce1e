/*
 * Keeps an object's place in the parent tree and converts between local and world space. SetParent
 * relinks the child lists, rewrites the local values if the world pose is to stay, and last passes
 * on a change of visibility.
 */
#include "platform/Transform.h"
#include "platform/GameObject.h"
#include <algorithm>
#include <cmath>

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // Moving under a hidden (or shown) parent hides (or shows) the object and its children.
    bool wasActive = gameObject->activeInHierarchy();
    // Read while the old parent is still linked; after the switch these would give the pose under
    // the new one.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 becomes 3; a parent scale of 0 cannot be divided
        // out, so 6 stays 6.
        auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
        localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    if (gameObject->ActiveFromParent() != wasActive) gameObject->PropagateActive(wasActive);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = rotation() * Vector3::Scale(lossyScale(), local);
    return position() + p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 d = rotation().inverse() * (world - position());
    Vector3 s = lossyScale();
    // Dividing by exactly 1 gives the same number: the holders cells live under are not scaled.
    auto div = [](float a, float b) { return b == 1.f ? a : (b != 0.f ? a / b : 0.f); };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void Transform::SetRotation(const Quaternion& world) {
    localRotation = parent_ ? parent_->rotation().inverse() * world : world;
}

Vector3 Transform::localEulerAngles() const { return {0.f, 0.f, localRotation.zAngle()}; }
