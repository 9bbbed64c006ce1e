#include "platform/GameObject.h"
#include "platform/Component.h"
#include "platform/Scene.h"

GameObject::GameObject(Scene* s, std::string n) : scene(s), transform(this), name(std::move(n)) {}

GameObject::~GameObject() {
    // Components go first, while the object's names and lists are still whole.
    components_.clear();
}

void GameObject::TakeActiveState(Component* c) const { c->active_ = activeInHierarchy_; }

bool GameObject::ActiveFromParent() const {
    const Transform* p = transform.parent();
    return activeSelf_ && (!p || p->gameObject->activeInHierarchy_);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    const bool was = activeInHierarchy_;
    activeSelf_ = value;
    if (ActiveFromParent() != was) PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
    // The whole subtree takes its new state first, so every callback below sees it everywhere.
    MarkActive(!wasActive);
    NotifyActive(!wasActive);
}

void GameObject::MarkActive(bool now) {
    activeInHierarchy_ = now;
    for (auto& c : components_) c->active_ = now;
    for (const Listed& l : listed_) scene->SetListedActive(l.list, l.index, now);
    // Children that are hidden themselves do not change with their parent.
    for (Transform* child : transform.children())
        if (child->gameObject->activeSelf_) child->gameObject->MarkActive(now);
}

void GameObject::NotifyActive(bool now) {
    for (auto& c : components_) {
        if (now) c->OnEnable();
        else {
            c->StopAllCoroutines();
            c->OnDisable();
        }
    }
    for (Transform* child : transform.children())
        if (child->gameObject->activeSelf_) child->gameObject->NotifyActive(now);
}
