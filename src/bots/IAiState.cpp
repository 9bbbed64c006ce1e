/*
 * Passes each requested switch, as a Kind, to the owning controller's ChangeState.
 */
#include "bots/IAiState.h"
#include "bots/AiController.h"

void IAiState::ToPatrolState() { ai->ChangeState(Kind::Patrol); }

void IAiState::ToAttackState() { ai->ChangeState(Kind::Attack); }

void IAiState::ToAvoidingState() { ai->ChangeState(Kind::Avoiding); }
