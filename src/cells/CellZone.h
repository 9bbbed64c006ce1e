#pragma once

class PlayerController;

// A cell and the battle royale's safe zone: the time it may stay outside, the mass it loses there
// each half second, and a wandering bot turning back from the zone's edge.
class CellZone {
public:
    explicit CellZone(PlayerController& cell) : cell_(cell) {}

    // Counts down the time outside the zone (frame time dt).
    void Tick(float dt);
    void CheckBattleRoyaleSafe();
    void BattleRoyaleAIChangePositionUnSafeArea();

private:
    PlayerController& cell_;
};
