#pragma once

class GameManager;

// The scoreboard of free-for-all and teams. Today it refreshes who wears the leader's crown;
// the bars of the best cells are built here with the rest of the match interface.
class ScoreBoard {
public:
    // One refresh of the "CheckScoreBoard" timer.
    void Refresh(GameManager& gm);
};
