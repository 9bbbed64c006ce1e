#pragma once
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/RenderRegistry.h"
#include "platform/SequenceScheduler.h"
#include "platform/Time.h"
#include "platform/TimerService.h"
#include <array>
#include <cstdint>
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

    void AddFixedUpdate(Component* c) { Add(fixed_, 0, c); }
    void AddUpdate(Component* c) { Add(update_, 1, c); }
    void AddLateUpdate(Component* c) { Add(late_, 2, c); }
    // Kept by GameObject as objects are shown and hidden: whether the entry's object is active.
    void SetListedActive(uint8_t list, uint32_t index, bool active) { Lists()[list]->live[index] = active; }

    // One rendered frame: fixed steps with physics and contacts, frame updates, due timers,
    // resumed sequences, late updates. Drawing is the caller's.
    void Frame(double realDelta);
    int lastFixedSteps() const { return lastFixedSteps_; }

private:
    std::vector<std::unique_ptr<GameObject>> objects_;
    // The components called every step or frame, in the order they asked, and beside them whether
    // each one's object is active: the loops read a flag per entry, not the component and its
    // object (most of a big roster's effects are hidden at any moment).
    struct UpdateList {
        std::vector<Component*> items;
        std::vector<uint8_t> live;
    };
    void Add(UpdateList& list, uint8_t which, Component* c);
    std::array<UpdateList*, 3> Lists() { return {&fixed_, &update_, &late_}; }
    UpdateList fixed_, update_, late_;
    int lastFixedSteps_ = 0;
};
