#include "platform/GameObject.h"
#include "platform/Component.h"
#include "platform/Scene.h"

GameObject::GameObject(Scene* s, std::string n) : scene(s), name(std::move(n)), transform(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform; t; t = t->parent())
        if (!t->gameObject->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    bool was = activeInHierarchy();
    activeSelf_ = value;
    if (activeInHierarchy() != was) PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
    // Children that are hidden themselves do not change with their parent.
    bool now = !wasActive;
    for (auto& c : components_) {
        if (now) c->OnEnable();
        else {
            scene->sequences.StopAll(c.get());
            c->OnDisable();
        }
    }
    for (Transform* child : transform.children())
        if (child->gameObject->activeSelf_) child->gameObject->PropagateActive(wasActive);
}
