#include "match/UpdateManager.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

UpdateManager* UpdateManager::instance = nullptr;

UpdateManager::UpdateManager(GameObject* owner) : Component(owner) {
    if (!instance) instance = this;
    owner->scene->AddUpdate(this);
}

UpdateManager::~UpdateManager() {
    if (instance == this) instance = nullptr;
}

void UpdateManager::Initialize() {
    playerList = GameManager::instance->playerList;
    isInit = true;
}

void UpdateManager::Update() {
    // The game state is not tested: bots keep living while the menu is shown.
    if (!isInit || GameManager::instance->isBreakTime) return;
    for (PlayerController* p : playerList)
        if (p->gameObject->activeInHierarchy()) p->UpdateMe();
}
