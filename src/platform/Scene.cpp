#include "platform/Scene.h"
#include "platform/Component.h"

Scene::Scene(const PhysicsSettings& physicsSettings) : physics(physicsSettings) { objects_.reserve(4096); }

Scene::~Scene() {
    // Components may reference each other: drop the scheduled work first, then the objects.
    // Sequence frames go while their owners still exist, since their locals may reach back to them.
    physics.Shutdown();
    for (auto& go : objects_)
        for (auto& c : go->components()) c->StopAllCoroutines();
    render = RenderRegistry{};  // drawables leave an empty list at once, not one by one
    objects_.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
    GameObject* go = objects_.back().get();
    if (parent) go->transform.SetParent(parent, false);
    return go;
}

uint32_t Scene::Add(UpdateList& list, uint8_t which, Component* c) {
    const auto index = static_cast<uint32_t>(list.items.size());
    c->gameObject->listed_.push_back({which, index});
    list.items.push_back(c);
    list.live.push_back(c->isActiveAndEnabled() ? kCalled : kAwake);
    return index;
}

void Scene::Frame(double realDelta) {
    time.BeginFrame(realDelta);
    int steps = 0;
    double& acc = time.fixedAccumulator();
    // Steps of fixedDeltaTime in scaled time: slow motion runs fewer of the same steps, so a step
    // simulates the same span whatever the time scale.
    const double step = time.fixedDeltaTime;
    while (step > 0.0 && acc + 1e-9 >= step && steps < time.maxFixedStepsPerFrame) {
        acc -= step;
        ++steps;
        time.SetInFixedStep(true);
        for (size_t i = 0; i < fixed_.items.size(); ++i)
            if (fixed_.live[i] == kCalled) fixed_.items[i]->FixedUpdate();
        physics.Step(time.fixedDeltaTime);
        physics.DeliverContacts();
        time.SetInFixedStep(false);
    }
    // Time that the step bound could not take is dropped, so a long stall does not snowball.
    if (steps == time.maxFixedStepsPerFrame && acc > step) acc = 0.0;
    lastFixedSteps_ = steps;
    for (size_t i = 0; i < update_.items.size(); ++i)
        if (update_.live[i] == kCalled) update_.items[i]->Update();
    timers.Tick();
    sequences.Tick();
    for (size_t i = 0; i < late_.items.size(); ++i)
        if (late_.live[i] == kCalled) late_.items[i]->LateUpdate();
    physics.DeliverContacts();  // ends reported by colliders switched off outside the step
}
