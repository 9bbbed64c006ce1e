/*
 * Runs one throw of a bomb as a coroutine started by enabling its object. The thrower must be set
 * before that, and disabling the object at the end lets the next throw start it again.
 */
#include "cells/Bomb.h"
#include "cells/PlayerController.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/Scene.h"
#include <algorithm>

Bomb::Bomb(GameObject* owner) : Component(owner) {}

void Bomb::OnEnable() {
    if (player) StartCoroutine(Swell());
}

Sequence Bomb::Swell() {
    PlayerController* owner = player;
    float s = std::max(2.f * owner->GetCellSize(), 1.f);
    float t = 0.f;
    // Both the limit and the step scale with bombSpeed, so the swelling lasts about 1 s at any
    // positive speed.
    while (t < bombSpeed) {
        Vector3 cur = transform()->localScale;
        transform()->localScale = Vector3::Lerp(cur, Vector3{s, s, cur.z}, Mathf::Clamp01(t));
        co_await NextFrame{};
        t += scene().time.deltaTime() * bombSpeed;
    }
    transform()->localScale = {0.f, 0.f, 1.f};
    Transform* home = ownerCell ? ownerCell->transform() : owner->transform();
    transform()->SetParent(home, false);
    transform()->localPosition = {0.f, 0.f, 0.f};
    gameObject->SetActive(false);
}
