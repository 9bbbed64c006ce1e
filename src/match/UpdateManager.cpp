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
    // A cell's frame waits mostly on memory: the next cell's controller is fetched while this one thinks.
    const size_t n = playerList.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 < n) __builtin_prefetch(playerList[i + 1]);
        PlayerController* p = playerList[i];
        if (p->isActiveAndEnabled()) p->UpdateMe();
    }
}
