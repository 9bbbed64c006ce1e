/*
 * Enters each text in its scene's render list when built and takes it out again when destroyed.
 */
#include "platform/TextMesh.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include <algorithm>

TextMesh::TextMesh(GameObject* owner) : Component(owner) { owner->scene->render.texts.push_back(this); }

TextMesh::~TextMesh() {
    auto& v = gameObject->scene->render.texts;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
