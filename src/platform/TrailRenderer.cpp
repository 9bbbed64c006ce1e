#include "platform/TrailRenderer.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include <algorithm>

TrailRenderer::TrailRenderer(GameObject* owner) : Component(owner) {
    owner->scene->render.trails.push_back(this);
    entry_ = owner->scene->AddLateUpdate(this);
}

void TrailRenderer::SyncAwake() {
    scene().SetAwake(entry_, count_ > 0 || emitting);
}

TrailRenderer::~TrailRenderer() {
    auto& v = gameObject->scene->render.trails;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void TrailRenderer::LateUpdate() {
    if (count_ == 0 && !emitting) {  // nothing drawn and nothing to record
        SyncAwake();
        return;
    }
    const double now = scene().time.time();
    // Points older than the trail's life fall off the tail.
    while (count_ > 0 && now - point(0).born >= time) --count_;
    if (!emitting) {
        SyncAwake();
        return;
    }
    Vector2 pos = transform()->position().xy();
    if (count_ > 0 && Vector2::Distance(point(count_ - 1).pos, pos) < minVertexDistance) return;
    points_[head_] = {pos, now};
    head_ = (head_ + 1) % kMaxPoints;
    if (count_ < kMaxPoints) ++count_;  // a full ring overwrites its oldest point
}
