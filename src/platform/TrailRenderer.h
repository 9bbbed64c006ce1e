#pragma once
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/UpdateEntry.h"
#include "platform/Vector2.h"
#include <array>
#include <cstdint>

// A fading ribbon behind a moving object. Points are kept in a fixed ring (no allocation).
class TrailRenderer : public Component {
public:
    explicit TrailRenderer(GameObject* owner);
    ~TrailRenderer() override;
    float time = 0.5f;        // seconds a point lives
    float startWidth = 1.f;   // world units
    float endWidth = 0.f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    // Whether new points are recorded; reads and sets as a bool. Setting it wakes the late update,
    // which sleeps while the trail records nothing and shows nothing.
    class EmitSwitch {
    public:
        EmitSwitch(TrailRenderer* trail, bool on) : trail_(trail), on_(on) {}
        EmitSwitch(const EmitSwitch&) = delete;
        EmitSwitch& operator=(const EmitSwitch&) = delete;
        EmitSwitch& operator=(bool on) {
            on_ = on;
            trail_->SyncAwake();
            return *this;
        }
        operator bool() const { return on_; }

    private:
        TrailRenderer* trail_;
        bool on_;
    };
    EmitSwitch emitting{this, true};
    int sortingOrder = -1;
    float minVertexDistance = 0.2f;

    void Clear() {
        count_ = 0;
        SyncAwake();
    }
    void LateUpdate() override;  // records the object's position
    struct Point { Vector2 pos; double born; };
    static constexpr int kMaxPoints = 128;
    int count() const { return count_; }
    const Point& point(int i) const { return points_[(head_ + kMaxPoints - count_ + i) % kMaxPoints]; }

private:
    // The ring's ends first, beside the settings: an idle trail's late update reads one cache line.
    int head_ = 0;
    int count_ = 0;
    UpdateEntry entry_;  // in the scene's late list
    void SyncAwake();
    std::array<Point, kMaxPoints> points_{};
};
