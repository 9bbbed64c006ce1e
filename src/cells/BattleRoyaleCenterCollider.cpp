/*
 * Keeps a cell's safe-zone flag in step with the unsafe areas its centre touches. Entering also
 * turns a patrolling bot around, and leaving resets the damage count and delay.
 */
#include "cells/BattleRoyaleCenterCollider.h"
#include "cells/PlayerController.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"

BattleRoyaleCenterCollider::BattleRoyaleCenterCollider(GameObject* owner) : Component(owner) {}

void BattleRoyaleCenterCollider::OnTriggerEnter2D(Collider2D* other) {
    if (!player || !other->gameObject->CompareTag("UnSafeArea")) return;
    player->isBattleRoyaleSafe = false;
    player->BattleRoyaleAIChangePositionUnSafeArea();
}

void BattleRoyaleCenterCollider::OnTriggerStay2D(Collider2D* other) {
    // Touching two areas and leaving one clears the flag; this sets it again for the other.
    if (player && other->gameObject->CompareTag("UnSafeArea")) player->isBattleRoyaleSafe = false;
}

void BattleRoyaleCenterCollider::OnTriggerExit2D(Collider2D* other) {
    if (!player || !other->gameObject->CompareTag("UnSafeArea")) return;
    player->isBattleRoyaleSafe = true;
    player->currentUnSafeAreaCount = 0;
    player->unSafeAreaTimer = 0.8f;
}
