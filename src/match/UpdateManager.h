#pragma once
#include "platform/Component.h"
#include <vector>

class PlayerController;

// The one per-frame driver of all cells (Update Method): a plain array, not a callback per cell.
class UpdateManager : public Component {
public:
    explicit UpdateManager(GameObject* owner);
    ~UpdateManager() override;
    static UpdateManager* instance;
    bool isInit = false;
    std::vector<PlayerController*> playerList;
    void Initialize();
    void Update() override;
};
