#include "app/Autopilot.h"
#include "bots/AiController.h"
#include "bots/IAiState.h"
#include "bots/PatrolState.h"
#include "match/GameManager.h"
#include "cells/PlayerController.h"
#include "hud/InGameUIManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetFinder.h"
#include "menu/MenuUIManager.h"

Autopilot::Autopilot(GameObject* owner, PlayerController* cell, InGameUIManager* ui)
    : Component(owner), cell_(cell), ui_(ui) {
    owner->scene->AddUpdate(this);
    // The brain lives on this object, so its timers run whatever becomes of the cell.
    brain_ = owner->AddComponent<AiController>();
    brain_->playerController = cell;
    brain_->skillLevel = SkillLevel::Professional;
    brain_->steerHook = [this](Vector3 v) { Finger({v.x, v.z}); };
    // The buttons answer only while enabled, as for a finger.
    brain_->boostHook = [this] { ui_->PressBoostButton(); };
    brain_->bombHook = [this] { ui_->PressBombButton(); };
}

void Autopilot::Update() {
    bool alive = cell_->gameObject->activeInHierarchy() && !cell_->isDeath;
    if (alive && !alive_) brain_->Initialize();
    if (!alive && alive_) {
        brain_->OnDeath();
        LiftFinger();
    }
    alive_ = alive;
    if (!alive) {
        BetweenMatches();
        return;
    }
    panelSeen_ = menuSeen_ = 0.f;
    // A break holds the arena until the player goes on; the autopilot goes on after a look.
    if (ui_->IsBreakTimePanelShown()) {
        breakSeen_ += scene().time.unscaledDeltaTime();
        if (breakSeen_ > 1.f) {
            breakSeen_ = 0.f;
            ui_->ClickBreakTimeContinueButton();
        }
        return;
    }
    breakSeen_ = 0.f;
    // A wandering player turns away from a wall it runs into, as the bots do.
    if (brain_->IsPatrolling()) {
        const GameManager& gm = *GameManager::instance;
        Vector3 p = cell_->transform()->position();
        float r = 4.f * cell_->characterTransform->localScale.x + 1.5f;
        Vector3& dir = brain_->patrolState->randomMovementVector;
        if ((p.x - r < gm.areaRangeX[0] && dir.x < 0.f) || (p.x + r > gm.areaRangeX[1] && dir.x > 0.f)) dir.x = -dir.x;
        if ((p.y - r < gm.areaRangeY[0] && dir.y < 0.f) || (p.y + r > gm.areaRangeY[1] && dir.y > 0.f)) dir.y = -dir.y;
    }
    if (brain_->currentState) brain_->currentState->UpdateState();
    brain_->CheckTimer();
}

Vector2 Autopilot::FingerAnchor() const {
    // Where a thumb rests: low on the side away from the buttons.
    bool buttonsLeft = PlayerPrefs::GetInt("ButtonPositions") == -1;
    return {buttonsLeft ? 1500.f : 420.f, 320.f};
}

void Autopilot::Finger(Vector2 dir) {
    EventSystem* es = EventSystem::current;
    Canvas* canvas = ui_->canvas();
    if (!es || !canvas) {
        ui_->SetKeySteering(dir);
        return;
    }
    const Vector2 anchor = FingerAnchor();
    if (!fingerDown_ || !ui_->IsStickHeld()) {
        es->PointerDown(kFinger, canvas->CanvasToScreen(anchor));
        fingerDown_ = true;
    }
    // A little past the distance that gives full input, so the stick reads the direction at length 1.
    const float reach = ui_->StickReach() * 1.1f;
    es->PointerMove(kFinger, canvas->CanvasToScreen(anchor + dir.normalized() * reach));
}

void Autopilot::LiftFinger() {
    if (!fingerDown_) return;
    fingerDown_ = false;
    EventSystem* es = EventSystem::current;
    Canvas* canvas = ui_->canvas();
    if (es && canvas) es->PointerUp(kFinger, canvas->CanvasToScreen(FingerAnchor()));
    else ui_->SetKeySteering({0.f, 0.f});
}

void Autopilot::BetweenMatches() {
    const float dt = scene().time.unscaledDeltaTime();
    if (ui_->IsPlayerStatisticPanelShown()) {
        menuSeen_ = 0.f;
        panelSeen_ += dt;
        if (panelSeen_ > kPanelLook && Tap("PlayerStatisticPanelExitButton/0")) panelSeen_ = 0.f;
        return;
    }
    panelSeen_ = 0.f;
    const GameManager* gm = GameManager::instance;
    const MenuUIManager* menu = MenuUIManager::instance;
    if (!gm || !menu || gm->currentGameState != GameState::Menu || !menu->IsMenuShown() || menu->IsConnecting()) {
        menuSeen_ = 0.f;
        return;
    }
    // Play shows once the menu has loaded; the consent card, the tutorial (closing the first one
    // goes on to the match), the day's bonus, the prize cards, the wheel and the no-connection
    // notice over it are answered first.
    menuSeen_ += dt;
    if (menuSeen_ > kMenuLook &&
        ((menu->IsGdprPanelShown() && Tap("GDPRAcceptButton")) ||
         (menu->IsTutorialPanelShown() && Tap("tutorialPanel/ExitButton")) ||
         (menu->IsDailyBonusPanelShown() && Tap("CollectButton")) ||
         (menu->IsLevelUpPanelShown() && Tap("levelUpPanel/ExitButton")) ||
         (menu->IsEarnPanelShown() && Tap("earnPanel/ExitButton")) ||
         (menu->IsSpinWheelPanelShown() && Tap("spinWheelPanel/ExitButton")) ||
         (menu->IsInternetConnectionNotificationShown() && Tap("internetConnectionNotification/ExitButton")) || Tap("PlayButton")))
        menuSeen_ = 0.f;
}

bool Autopilot::Tap(const char* widgetName) {
    EventSystem* es = EventSystem::current;
    if (!es) return false;
    std::string why;
    Widget* w = WidgetFinder::Clickable(*es, es->canvas(), widgetName, why);
    if (!w) return false;
    const Widget::Rect r = w->canvasRect();
    const Vector2 at = es->canvas().CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    es->PointerDown(kTapFinger, at);
    es->PointerUp(kTapFinger, at);
    return true;
}
