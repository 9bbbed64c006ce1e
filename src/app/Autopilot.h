#pragma once
#include "platform/Component.h"
#include "platform/Vector2.h"
#include <vector>

class Collider2D;
class InGameUIManager;
class PlayerController;
class VirtualJoystick;

// Plays the local cell for headless runs as a player would, through the stick and the two buttons:
// flees bigger cells and ghosts (dropping a bomb on a near ghost), chases smaller cells (boosting
// when close), else goes for the nearest food and wanders when there is none.
class Autopilot : public Component {
public:
    struct Masks { uint32_t food, megaFood, ghostBonus, players; };
    Autopilot(GameObject* owner, PlayerController* cell, InGameUIManager* ui, Masks masks);
    void Update() override;
    float thinkInterval = 0.15f;
private:
    void Think();
    bool IsTeamMate(const PlayerController& other) const;
    PlayerController* cell_;
    InGameUIManager* ui_;
    Masks masks_;
    float timer_ = 0.f;
    Vector2 heading_{1.f, 0.f};
    bool wantBoost_ = false, wantBomb_ = false;
    std::vector<Collider2D*> buffer_;
};
