#include "hud/InGameUIManager.h"
#include "cells/PlayerController.h"
#include "hud/VirtualJoystick.h"
#include "match/GameManager.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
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

void InGameUIManager::Initialize() {
    isLife = true;
    if (root) root->SetActive(true);
    if (moveJoystick) {
        moveJoystick->bgImg->SetActive(true);
        moveJoystick->OnDeath();
    }
    if (boostButton) boostButton->SetActive(true);
    if (bombButton) bombButton->SetActive(true);
    if (boostBackgroundImage) boostBackgroundImage->fillAmount = 1.f;
    if (bombBackgroundImage) bombBackgroundImage->fillAmount = 1.f;
    if (pauseButton) pauseButton->interactable = true;
    CheckButtonPositions();
    CancelInvoke("CheckPlayerUI");
    InvokeRepeating("CheckPlayerUI", 0.2f, 0.2f);
    CancelInvoke("CheckScoreBoard");
    GameMode mode = GameManager::instance ? GameManager::instance->currentGameMode : GameMode::FFA;
    if (mode != GameMode::BattleRoyale) InvokeRepeating("CheckScoreBoard", 0.1f, 1.25f);
}

void InGameUIManager::CheckScoreBoard() {
    // The leader wears the crown; the bars of the scoreboard come with the full match interface.
    GameManager* gm = GameManager::instance;
    if (gm && (gm->currentGameMode == GameMode::FFA || gm->currentGameMode == GameMode::Teams)) gm->CheckFirstPlayer();
}

void InGameUIManager::EndGame() {
    CancelInvoke("CheckPlayerUI");
    if (moveJoystick) moveJoystick->OnDeath();
}

void InGameUIManager::CheckDarkMode(bool dark) {
    Color bg = dark ? darkModeButtonsBackgroundColor : lightModeButtonsBackgroundColor;
    Color img = dark ? darkModeButtonsImageColor : lightModeButtonsImageColor;
    if (moveJoystick) {
        moveJoystick->bgVisible = bg;
        moveJoystick->joystickVisible = img;
    }
    if (boostBackgroundImage) boostBackgroundImage->color = bg;
    if (bombBackgroundImage) bombBackgroundImage->color = bg;
    buttonsImageDefaultAlpha = static_cast<uint8_t>(img.a * 255.f);
    for (Image* icon : {boostImage, bombImage})
        if (icon) icon->color = img;
    if (bombCountText) bombCountText->color = img;
}

// The score display comes with the full match interface.
void InGameUIManager::CheckScoreText() {}

void InGameUIManager::ShowCustomNotification(NotificationType type, const std::string&) {
    if (type == NotificationType::KillNotification) ++stats.killNotifications;
}

void InGameUIManager::ShowPlayerStatisticPanel(int32_t, int32_t, float, int32_t, int32_t, int32_t, int32_t) {
    ++stats.statisticPanels;
}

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

static void SetButtonState(Button* button, Image* icon, bool active, uint8_t defaultAlpha) {
    if (button) button->interactable = active;
    if (icon) icon->color.a = (active ? defaultAlpha : 50) / 255.f;
}

void InGameUIManager::ChangeBoostButtonStatus(bool active) {
    SetButtonState(boostButton, boostImage, active, buttonsImageDefaultAlpha);
}

void InGameUIManager::ChangeBombButtonStatus(bool active) {
    SetButtonState(bombButton, bombImage, active, buttonsImageDefaultAlpha);
}

void InGameUIManager::CheckPlayerBombCount(bool active) {
    PlayerController* p = GameManager::instance->playerInGame;
    if (bombCountText) bombCountText->text = std::to_string(p->bombCount);
    ChangeBombButtonStatus(active && p->bombCount > 0);
}

void InGameUIManager::CheckBoostButtonImageFill(float time) {
    if (boostBackgroundImage) boostBackgroundImage->fillAmount = 1.f - time / 2.5f;
}

void InGameUIManager::CheckBombButtonImageFill(float time) {
    if (bombBackgroundImage) bombBackgroundImage->fillAmount = 1.f - time / 5.f;
}

void InGameUIManager::CheckButtonPositions() {
    int v = PlayerPrefs::GetInt("ButtonPositions");
    if (!buttonsPanel || !boostButton || !bombButton) return;
    if (v == 1) {
        buttonsPanel->anchorMin = buttonsPanel->anchorMax = {1.f, 0.f};
        buttonsPanel->anchoredPosition = {-335.f, 250.f};
        boostButton->anchoredPosition = {210.f, -300.f};
        bombButton->anchoredPosition = {510.f, -300.f};
    } else if (v == -1) {
        buttonsPanel->anchorMin = buttonsPanel->anchorMax = {0.f, 0.f};
        buttonsPanel->anchoredPosition = {335.f, 250.f};
        boostButton->anchoredPosition = {460.f, -300.f};
        bombButton->anchoredPosition = {160.f, -300.f};
    }
}
