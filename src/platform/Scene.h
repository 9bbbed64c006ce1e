#pragma once
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/RenderRegistry.h"
#include "platform/SequenceScheduler.h"
#include "platform/Time.h"
#include "platform/TimerService.h"
#include <memory>
#include <string>
#include <vector>

class Component;

// One scene: its objects, its clock, timers, sequences and physics, and the frame loop (Game Loop).
class Scene {
public:
    explicit Scene(const PhysicsSettings& physics = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time time;
    TimerService timers{time};
    SequenceScheduler sequences{time};
    PhysicsWorld physics;
    RenderRegistry render;

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    void AddFixedUpdate(Component* c) { fixed_.push_back(c); }
    void AddUpdate(Component* c) { update_.push_back(c); }
    void AddLateUpdate(Component* c) { late_.push_back(c); }

    // One rendered frame: fixed steps with physics and contacts, frame updates, due timers,
    // resumed sequences, late updates. Drawing is the caller's.
    void Frame(double realDelta);
    int lastFixedSteps() const { return lastFixedSteps_; }

private:
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> fixed_, update_, late_;
    int lastFixedSteps_ = 0;
};
