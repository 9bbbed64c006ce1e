#pragma once
#include "platform/Component.h"
#include "platform/Vector2.h"
#include <cstdint>
#include <functional>
#include <vector>

class GameObject;
class SpriteRenderer;
class Transform;

// Owner of the arena's pick-up items (Object Pool): food, mega food, ghost bonuses and portals are
// created once and then only hidden when eaten and placed again by the refill timers.
class FarmManager : public Component {
public:
    explicit FarmManager(GameObject* owner);
    ~FarmManager() override;
    static FarmManager* instance;

    using Template = std::function<GameObject*(Transform* parent)>;
    bool isFoodsSpawned = false;
    Template foodTemplate, megaFoodTemplate, ghostBonusTemplate, portalTemplate;
    int32_t ghostBonusRange = 0;
    int32_t foodCount = 0;
    int32_t megaFoodCount = 0;
    int32_t ghostBonusCount = 0;
    int32_t portalCount = 0;
    std::vector<SpriteRenderer*> foods;
    std::vector<GameObject*> inActiveFoods;
    std::vector<GameObject*> megaFoods;
    std::vector<GameObject*> ghostBonuses;
    std::vector<GameObject*> portals;
    // Draws allowed for one spot search that needs distance from other items; past it the farthest
    // spot found is taken, so a crowded arena cannot hang the game.
    int32_t maxSpotDraws = 64;

    void Initialize();
    void ChangeFoodVisible(float multiplier);
    void ChangePortalPositions();

private:
    void SpawnFoods();
    void SpawnMegaFoods();
    void SpawnGhostBonus();
    void SpawnPortals();
    void CheckFoods();
    void CheckMegaFoods();
    void CheckGhostBonuses();
    Vector2 Spot(int margin) const;
    // A margin-12 spot at least minDistance from the first `count` objects of `others`.
    Vector2 SpreadSpot(const std::vector<GameObject*>& others, size_t count, float minDistance) const;
    void Place(GameObject* go, Vector2 p);
};
