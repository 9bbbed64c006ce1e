#include "bots/AiController.h"
#include "bots/IAiState.h"

AiController::AiController(GameObject* owner) : Component(owner) {}
AiController::~AiController() = default;

// The brain is switched on with the bot states; until then a bot holds its place.
void AiController::Initialize() {}
void AiController::OnDeath() {}
void AiController::CheckTimer() {}
void AiController::ChangePositionPatrol() {}
void AiController::GoNextSafeAreaBattleRoyale() {}
bool AiController::IsAiInBattleRoyaleSafeArea() { return true; }
bool AiController::IsPatrolling() const { return currentState && currentState->kind() == IAiState::Kind::Patrol; }
bool AiController::IsAttacking() const { return currentState && currentState->kind() == IAiState::Kind::Attack; }
