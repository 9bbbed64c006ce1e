#pragma once
#include "platform/Sequence.h"
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Transform;
class Scene;
class Collider2D;

// A behaviour hung on a GameObject (Component pattern). Frame callbacks are opt-in through the
// scene's update lists, so most components cost nothing per frame.
class Component {
public:
    explicit Component(GameObject* owner);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject;
    // transform(), scene() and isActiveAndEnabled() are defined inline at the end: they are asked all the time.
    Transform* transform() const;
    Scene& scene() const;
    bool isActiveAndEnabled() const;

    // Called when the object becomes active or inactive in the hierarchy.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Opt-in per-frame callbacks (registered with Scene::AddUpdate and friends).
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Contact reports of the physics layer, delivered after each physics step.
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerStay2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}
    virtual void OnCollisionEnter2D(Collider2D* other) {}
    virtual void OnCollisionStay2D(Collider2D* other) {}
    virtual void OnCollisionExit2D(Collider2D* other) {}

    // Timers by method name. The name must be registered with RegisterMethod first (the component
    // keeps its own copy, so a name built at run time is fine); an unknown
    // name is logged as an error and the call does nothing (IsInvoking answers false).
    void RegisterMethod(std::string_view name, std::function<void()> fn);
    void Invoke(std::string_view name, float delay);
    void InvokeRepeating(std::string_view name, float delay, float rate);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    // Runs a registered method now (the timers use this).
    void CallMethod(int index);
    int MethodIndex(std::string_view name) const;

    // Sequences run at once up to their first wait.
    SequenceHandle StartCoroutine(Sequence seq);
    void StopCoroutine(SequenceHandle h);
    // A component that never started a sequence owns none: then the scene's running sequences
    // are not searched for it (hiding an object stops its components' sequences).
    void StopAllCoroutines();

private:
    friend class TimerService;
    // The owner's scene, kept beside the component: a frame callback asking for the clock then does
    // not first fetch its object from memory.
    Scene* scene_;
    int timerList_ = -1;  // the first of this component's pending timers, kept by TimerService
    bool startedSequences_ = false;
    // A copy of the object's activeInHierarchy, kept by GameObject as it is shown and hidden: asking
    // whether a component is live then reads the component, not its object too.
    bool active_;
    friend class GameObject;
    int TimerMethod(std::string_view name, const char* call) const;
    struct Method { std::string name; std::function<void()> fn; };
    std::vector<Method> methods_;
};

#include "platform/GameObject.h"
inline bool Component::isActiveAndEnabled() const { return active_; }
inline Transform* Component::transform() const { return &gameObject->transform; }
inline Component::Component(GameObject* owner)
    : gameObject(owner), scene_(owner->scene), active_(owner->activeInHierarchy()) {}
inline Scene& Component::scene() const { return *scene_; }
