#pragma once
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/RenderRegistry.h"
#include "platform/SequenceScheduler.h"
#include "platform/Time.h"
#include "platform/TimerService.h"
#include "platform/UpdateEntry.h"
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

    enum ListId : uint8_t { kFixedList = 0, kUpdateList = 1, kLateList = 2 };
    // Each returns the component's entry in its list.
    UpdateEntry AddFixedUpdate(Component* c) { return {Add(fixed_, kFixedList, c), kFixedList}; }
    UpdateEntry AddUpdate(Component* c) { return {Add(update_, kUpdateList, c), kUpdateList}; }
    UpdateEntry AddLateUpdate(Component* c) { return {Add(late_, kLateList, c), kLateList}; }
    // Kept by GameObject as objects are shown and hidden: whether the entry's object is active.
    void SetListedActive(uint8_t list, uint32_t index, bool active) { SetBit(list, index, kActive, active); }
    // Puts a component's entry to sleep or wakes it (see UpdateEntry).
    void SetAwake(UpdateEntry& e, bool awake) {
        if (e.awake == awake) return;
        e.awake = awake;
        SetBit(e.list, e.index, kAwake, awake);
    }

    // One rendered frame: fixed steps with physics and contacts, frame updates, due timers,
    // resumed sequences, late updates. Drawing is the caller's.
    void Frame(double realDelta);
    int lastFixedSteps() const { return lastFixedSteps_; }

private:
    std::vector<std::unique_ptr<GameObject>> objects_;
    // The components called every step or frame, in the order they asked, and beside them whether
    // each one's object is active and whether it is awake: the loops read a byte per entry, not
    // the component and its object (most of a big roster's effects are hidden or idle at any
    // moment). An entry is called when both bits are set.
    static constexpr uint8_t kActive = 1, kAwake = 2, kCalled = kActive | kAwake;
    struct UpdateList {
        std::vector<Component*> items;
        std::vector<uint8_t> live;
    };
    uint32_t Add(UpdateList& list, uint8_t which, Component* c);
    void SetBit(uint8_t list, uint32_t index, uint8_t bit, bool on) {
        uint8_t& v = Lists()[list]->live[index];
        v = on ? static_cast<uint8_t>(v | bit) : static_cast<uint8_t>(v & ~bit);
    }
    std::array<UpdateList*, 3> Lists() { return {&fixed_, &update_, &late_}; }
    UpdateList fixed_, update_, late_;
    int lastFixedSteps_ = 0;
};
