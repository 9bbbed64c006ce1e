#include "platform/SpriteRenderer.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include <algorithm>

SpriteRenderer::SpriteRenderer(GameObject* owner, std::string s, Vector2 sz)
    : Component(owner), sprite(std::move(s)), size(sz) {
    owner->scene->render.sprites.push_back(this);
}

SpriteRenderer::~SpriteRenderer() {
    // Erase keeps the creation order the renderer sorts ties by.
    auto& v = gameObject->scene->render.sprites;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
