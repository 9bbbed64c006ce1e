#include "match/UpdateManager.h"
#include "bots/AiController.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

UpdateManager* UpdateManager::instance = nullptr;

namespace {
constexpr size_t kControllerAhead = 8, kPartsAhead = 4, kStateAhead = 2;

void PrefetchLines(const void* at, size_t bytes) {
    const char* c = static_cast<const char*>(at);
    for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(c + k);
}

void PrefetchController(const PlayerController* p) { PrefetchLines(p, sizeof(PlayerController)); }

void PrefetchParts(const PlayerController* p) {
    if (p->aiController) PrefetchLines(p->aiController, sizeof(AiController));
    if (p->characterTransform) __builtin_prefetch(p->characterTransform);
    if (p->rb) __builtin_prefetch(p->rb);
    __builtin_prefetch(p->gameObject);
}

void PrefetchState(const PlayerController* p) {
    if (!p->aiController) return;
    if (p->aiController->currentState) __builtin_prefetch(p->aiController->currentState);
    if (p->aiController->followGO) p->aiController->followGO->Prefetch();
}
}  // namespace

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
    // A cell's frame waits mostly on memory: each cell's controller, then what it points at (its
    // brain, its brain's state, its body and transforms), then that state, are fetched a few cells
    // ahead in turn, so that the misses of the coming cells overlap with this one's thinking.
    const size_t n = playerList.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kControllerAhead < n) PrefetchController(playerList[i + kControllerAhead]);
        if (i + kPartsAhead < n) PrefetchParts(playerList[i + kPartsAhead]);
        if (i + kStateAhead < n) PrefetchState(playerList[i + kStateAhead]);
        PlayerController* p = playerList[i];
        if (p->isActiveAndEnabled()) p->UpdateMe();
    }
}
