/*
 * Eases the camera toward its target's x and y after the frame's updates, and only while a match
 * runs.
 */
#include "match/FollowCamera.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

FollowCamera::FollowCamera(GameObject* owner) : Component(owner) { owner->scene->AddLateUpdate(this); }

void FollowCamera::LateUpdate() {
    GameManager* gm = GameManager::instance;
    if (!target || !gm || gm->currentGameState != GameState::Game) return;
    Vector3 cur = transform()->position();
    Vector3 to = target->position();
    // At 60 frames a second and speed 5, a frame covers about 8% of the remaining distance.
    transform()->SetPosition(Vector3::Lerp(cur, {to.x, to.y, cur.z}, scene().time.deltaTime() * followSpeed));
}
