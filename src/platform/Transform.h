#pragma once
#include "platform/Quaternion.h"
#include "platform/Vector3.h"
#include <vector>

class GameObject;

// Parent, local position, rotation and scale; world values are derived on demand.
class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject(owner) {}

    GameObject* gameObject;
    Vector3 localPosition{};
    Quaternion localRotation{};
    Vector3 localScale{1.f, 1.f, 1.f};

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    void SetParent(Transform* p, bool worldPositionStays = true);
    // Room for children that come and go (bursts and bombs parked under one node) without allocating.
    void ReserveChildren(size_t n) { children_.reserve(n); }

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    // World scale as the product of the chain's local scales (rotation ignored).
    Vector3 lossyScale() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& deg) { localRotation = Quaternion::Euler(deg.x, deg.y, deg.z); }

private:
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};
