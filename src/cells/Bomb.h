#pragma once
#include "platform/Component.h"

class PlayerController;

// A cell's bomb: dropped where the cell stands, it swells for about a second and slows enemy ghosts
// that touch it, then returns to its owner hidden.
class Bomb : public Component {
public:
    explicit Bomb(GameObject* owner);
    float bombSpeed = 1.f;
    PlayerController* player = nullptr;  // the thrower
    PlayerController* ownerCell = nullptr;  // the cell the bomb belongs to
    void OnEnable() override;
private:
    Sequence Swell();
};
