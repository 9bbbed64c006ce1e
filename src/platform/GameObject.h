#pragma once
#include "platform/Transform.h"
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class Component;
class Scene;

// A scene node: name, tag, physics layer, active flag, transform and components.
class GameObject {
public:
    GameObject(Scene* scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // What a frame reads of an object comes first and together (scene, the active flags, layer,
    // transform, components), the names after it: a cell's frame walks many objects, often from a
    // transform to its object's flags.
    Scene* scene;

private:
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;

public:
    int layer = 0;
    Transform transform;

private:
    std::vector<std::unique_ptr<Component>> components_;

public:
    std::string name;
    std::string tag = "Untagged";

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent, so asking costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Hiding an object hides its children, stops their updates and sequences and disables
    // their colliders, which ends their contacts.
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(this, std::forward<Args>(args)...);
        T* raw = c.get();
        components_.push_back(std::move(c));
        TakeActiveState(raw);
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from a final class, so comparing the exact type finds the same
            // component as a dynamic cast, for a fraction of its cost (bots look up the cell they
            // follow every frame).
            for (auto& c : components_)
                if (IsExactly<T>(*c)) return static_cast<T*>(c.get());
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Loops that show or hide thousands of scattered objects at once fetch the next ones from
    // memory ahead: first the object itself, a few objects later its components.
    void Prefetch() const {
        for (size_t at = 0; at < sizeof(GameObject); at += 64) __builtin_prefetch(reinterpret_cast<const char*>(this) + at);
    }
    void PrefetchComponents() const {
        for (const auto& c : components_) __builtin_prefetch(c.get());
    }

private:
    // The component's own type is T (read through the component's type, complete where this is used).
    template <class T, class C>
    static bool IsExactly(const C& c) {
        return typeid(c) == typeid(T);
    }
    friend class Scene;
    friend class Transform;
    // Gives a new component its copy of the active state (the object may have been shown or hidden
    // while the component was made).
    void TakeActiveState(Component* c) const;
    // What activeInHierarchy should be from the own flag and the parent's state.
    bool ActiveFromParent() const;
    void PropagateActive(bool wasActive);
    void MarkActive(bool now);
    void NotifyActive(bool now);
    // Where its components stand in the scene's update lists (list, index), so that showing and
    // hiding it keeps those lists' active flags.
    struct Listed {
        uint8_t list;
        uint32_t index;
    };
    std::vector<Listed> listed_;
};

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : transform.children())
        if (auto* t = c->gameObject->GetComponentInChildren<T>()) return t;
    return nullptr;
}
