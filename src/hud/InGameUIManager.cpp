#include "hud/InGameUIManager.h"
#include "cells/PlayerController.h"
#include "hud/VirtualJoystick.h"
#include "match/GameManager.h"
#include "match/MatchListener.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widget.h"

InGameUIManager* InGameUIManager::instance = nullptr;

InGameUIManager::InGameUIManager(GameObject* owner) : Component(owner) {
    if (!instance) instance = this;
    RegisterMethod("CheckPlayerUI", [this] { CheckPlayerUI(); });
    RegisterMethod("CheckScoreBoard", [this] { CheckScoreBoard(); });
}

InGameUIManager::~InGameUIManager() {
    if (instance == this) instance = nullptr;
}

void InGameUIManager::Build(Widget& root, const ControlsPanel::Look& controlsLook) {
    root_ = &root;
    controls_.Build(*this, root, controlsLook);
    root.SetActive(false);
}

void InGameUIManager::Initialize() {
    isLife = true;
    statisticPanelShown_ = false;
    if (root_) {
        root_->SetActive(true);
        controls_.Show();
        CheckButtonPositions();
    }
    if (pauseButton_) pauseButton_->interactable = true;
    CancelInvoke("CheckPlayerUI");
    InvokeRepeating("CheckPlayerUI", 0.2f, 0.2f);
    CancelInvoke("CheckScoreBoard");
    GameMode mode = GameManager::instance ? GameManager::instance->currentGameMode : GameMode::FFA;
    if (mode != GameMode::BattleRoyale) InvokeRepeating("CheckScoreBoard", 0.1f, 1.25f);
}

void InGameUIManager::CheckScoreBoard() {
    if (GameManager::instance) scoreBoard_.Refresh(*GameManager::instance);
}

void InGameUIManager::EndGame() {
    CancelInvoke("CheckPlayerUI");
    if (root_) controls_.ReleaseStick();
}

void InGameUIManager::CheckDarkMode(bool dark) {
    Color bg = dark ? darkModeButtonsBackgroundColor : lightModeButtonsBackgroundColor;
    Color img = dark ? darkModeButtonsImageColor : lightModeButtonsImageColor;
    buttonsImageDefaultAlpha = static_cast<uint8_t>(img.a * 255.f);
    if (root_) controls_.ApplyColors(bg, img);
}

// The score display comes with the full match interface.
void InGameUIManager::CheckScoreText() {}

void InGameUIManager::ShowCustomNotification(NotificationType type, const std::string&) {
    if (type == NotificationType::KillNotification) MatchListener::Get().OnKillNotification();
}

void InGameUIManager::ShowPlayerStatisticPanel(int32_t, int32_t, float, int32_t, int32_t, int32_t, int32_t) {
    statisticPanelShown_ = true;
    MatchListener::Get().OnStatisticPanel();
}

void InGameUIManager::InitScoreBoard() {}
void InGameUIManager::CloseArena() {}
void InGameUIManager::InitBattleRoyaleMap(Vector2) {}
void InGameUIManager::CheckBattleRoyaleAlivePlayers() {}
void InGameUIManager::CheckBattleRoyaleMapSize() {}
void InGameUIManager::ShowBreakTimeNotification(float) {}
void InGameUIManager::HideBreakTimeNotification() {}
void InGameUIManager::ShowBreakTimePanel() {}
void InGameUIManager::HideBreakTimePanel() {}

void InGameUIManager::ClickBoostButton() {
    if (GameManager::instance && GameManager::instance->playerInGame) GameManager::instance->playerInGame->Boost();
}

void InGameUIManager::ClickBombButton() {
    PlayerController* p = GameManager::instance ? GameManager::instance->playerInGame : nullptr;
    if (p && p->bombCount > 0) p->ThrowBomb();
}

void InGameUIManager::CheckPlayerUI() {
    PlayerController* p = GameManager::instance ? GameManager::instance->playerInGame : nullptr;
    if (!p) return;
    if (p->currentCharacterType == CharacterType::Ghost) {
        CheckPlayerBombCount(false);
        ChangeBoostButtonStatus(false);
    } else {
        CheckPlayerBombCount(p->isCanThrowBomb);
        ChangeBoostButtonStatus(p->isCanBoost);
    }
}

void InGameUIManager::ChangeBoostButtonStatus(bool active) {
    if (root_) controls_.SetBoostEnabled(active, buttonsImageDefaultAlpha);
}

void InGameUIManager::ChangeBombButtonStatus(bool active) {
    if (root_) controls_.SetBombEnabled(active, buttonsImageDefaultAlpha);
}

void InGameUIManager::CheckPlayerBombCount(bool active) {
    PlayerController* p = GameManager::instance->playerInGame;
    if (root_) controls_.SetBombCount(p->bombCount);
    ChangeBombButtonStatus(active && p->bombCount > 0);
}

void InGameUIManager::CheckBoostButtonImageFill(float time) {
    if (root_) controls_.SetBoostFill(1.f - time / 2.5f);
}

void InGameUIManager::CheckBombButtonImageFill(float time) {
    if (root_) controls_.SetBombFill(1.f - time / 5.f);
}

void InGameUIManager::CheckButtonPositions() {
    if (root_) controls_.PlaceButtons(PlayerPrefs::GetInt("ButtonPositions"));
}

void InGameUIManager::OnLocalCellDied() {
    if (pauseButton_) pauseButton_->interactable = false;
    if (IsBreakTimePanelShown()) {
        HideBreakTimePanel();
        if (GameManager::instance) GameManager::instance->SetBreakTimeOff();
    }
}

bool InGameUIManager::IsBreakTimePanelShown() const { return breakTimePanel_ && breakTimePanel_->activeSelf(); }

bool InGameUIManager::IsBreakTimeNotificationShown() const {
    return breakTimeNotification_ && breakTimeNotification_->activeSelf();
}

Vector3 InGameUIManager::StickDirection() const { return root_ ? controls_.stick().InputDirection : Vector3::zero(); }

void InGameUIManager::SetKeySteering(Vector2 axis) {
    if (root_) controls_.stick().SetKeyInput(axis);
}

bool InGameUIManager::IsStickHeld() const { return root_ && controls_.stick().isClicked; }

Canvas* InGameUIManager::canvas() const { return root_ ? root_->canvas() : nullptr; }

void InGameUIManager::Close() {
    EndGame();
    statisticPanelShown_ = false;
    if (root_) root_->SetActive(false);
}
