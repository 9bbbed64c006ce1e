#pragma once
#include "platform/Quaternion.h"
#include "platform/Vector3.h"
#include <bit>
#include <cstdint>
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

    // The world values are inline: bodies, bots and cells read and place them many times a frame,
    // mostly one level under a top-level node.
    Vector3 position() const {
        if (!parent_) return localPosition;
        const Transform& p = *parent_;
        if (p.IsPlainRoot()) return p.localPosition + Vector3::Scale(p.localScale, localPosition);
        return p.TransformPoint(localPosition);
    }
    void SetPosition(const Vector3& world) { localPosition = parent_ ? parent_->InverseTransformPoint(world) : world; }
    Quaternion rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }
    void SetRotation(const Quaternion& world);
    // World scale as the product of the chain's local scales (rotation ignored).
    Vector3 lossyScale() const { return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale; }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& deg) { localRotation = Quaternion::Euler(deg.x, deg.y, deg.z); }

private:
    // A top-level node that is not turned (the roster's and the items' holders): turning by it adds
    // only zeros, so a point under it is its position plus the scaled local one, the same sum as
    // the full turn gives, unless the node sits at a negative zero, where the sign of a zero could
    // come out otherwise.
    // Tested on the bits, without branches: a zero of either sign has no bits but the sign's, a
    // one has exactly 0x3f800000, a negative zero exactly 0x80000000.
    bool IsPlainRoot() const {
        if (parent_) return false;
        const uint32_t turned = (Bits(localRotation.x) | Bits(localRotation.y) | Bits(localRotation.z)) & 0x7fffffffu;
        const uint32_t notOne = Bits(localRotation.w) ^ 0x3f800000u;
        const uint32_t negativeZero = static_cast<uint32_t>(Bits(localPosition.x) == 0x80000000u) |
                                      static_cast<uint32_t>(Bits(localPosition.y) == 0x80000000u) |
                                      static_cast<uint32_t>(Bits(localPosition.z) == 0x80000000u);
        return (turned | notOne | negativeZero) == 0;
    }
    static uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};
