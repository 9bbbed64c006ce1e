#include "hud/ScoreBoard.h"
#include "match/GameManager.h"

void ScoreBoard::Refresh(GameManager& gm) {
    if (gm.currentGameMode == GameMode::FFA || gm.currentGameMode == GameMode::Teams) gm.CheckFirstPlayer();
}
