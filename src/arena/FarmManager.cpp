/*
 * Fills the arena with food, mega food, ghost bonuses and portals, and brings taken pickups back
 * at new spots. The first Initialize creates the objects; later calls keep them and restart the
 * timers. Those timers run the three Check methods, which move inactive objects and switch them on
 * again instead of creating new ones. Food and mega food take any spot from Spot, while portals
 * and ghost bonuses go through SpreadSpot to stay apart. Spots are drawn from the ranges in
 * MatchState::instance, which must therefore exist before the first Initialize.
 */
#include "arena/FarmManager.h"
#include "game/MatchState.h"
#include "game/MatchListener.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include <algorithm>
#include <limits>

FarmManager* FarmManager::instance = nullptr;

FarmManager::FarmManager(GameObject* owner) : Component(owner) {
    if (!instance) instance = this;
    // The timers in Initialize find these methods by name, so the strings must match there
    // exactly.
    RegisterMethod("CheckFoods", [this] { CheckFoods(); });
    RegisterMethod("CheckMegaFoods", [this] { CheckMegaFoods(); });
    RegisterMethod("CheckGhostBonuses", [this] { CheckGhostBonuses(); });
}

FarmManager::~FarmManager() {
    // A second manager does not replace the first, so its destruction must not clear the pointer
    // to the first.
    if (instance == this) instance = nullptr;
}

void FarmManager::Initialize() {
    if (!isFoodsSpawned) {
        SpawnFoods();
        SpawnPortals();
        SpawnMegaFoods();
        SpawnGhostBonus();
        isFoodsSpawned = true;
        // Room for every pellet being eaten between two refills, so the list need not grow during
        // play.
        inActiveFoods.reserve(foods.size());
    }
    ChangeFoodVisible(1.f);
    // Without the cancels, a repeated Initialize would leave the earlier timers running beside the
    // new ones.
    CancelInvoke("CheckFoods");
    CancelInvoke("CheckGhostBonuses");
    CancelInvoke("CheckMegaFoods");
    InvokeRepeating("CheckFoods", 5.f, 5.f);
    // Delay and interval are drawn in separate statements because C++ leaves the evaluation order
    // of arguments open; this way the random sequence stays fixed. The interval then holds until
    // the next Initialize.
    float megaFirst = static_cast<float>(Random::Range(20, 40));
    float megaRate = static_cast<float>(Random::Range(20, 40));
    InvokeRepeating("CheckMegaFoods", megaFirst, megaRate);
    bool br = MatchState::instance && MatchState::instance->currentGameMode == GameMode::BattleRoyale;
    float ghostFirst = static_cast<float>(br ? Random::Range(15, 30) : Random::Range(10, 20));
    float ghostRate = static_cast<float>(br ? Random::Range(15, 30) : Random::Range(10, 20));
    InvokeRepeating("CheckGhostBonuses", ghostFirst, ghostRate);
}

// The margin keeps spots off the border: a range of -100 to 100 with margin 12 is drawn between
// -88 and 88. The range must be wider than twice the margin.
Vector2 FarmManager::Spot(int margin) const {
    const MatchState& gm = *MatchState::instance;
    int x = Random::Range(gm.areaRangeX[0] + margin, gm.areaRangeX[1] - margin);
    int y = Random::Range(gm.areaRangeY[0] + margin, gm.areaRangeY[1] - margin);
    return {static_cast<float>(x), static_cast<float>(y)};
}

namespace {
// Distance tests one spread spot may cost: with many items to keep apart, fewer draws are made, so
// placing n items costs O(n) tests, not O(n^2). Few items (the usual scene) keep every draw.
constexpr size_t kSpotTests = 1u << 15;
}

// Tries several spots and takes the first that is at least minDistance from the leading `count`
// items. If none is, the one with the widest gap wins, so callers get a spot even in a crowded
// arena, though it may be closer than asked.
Vector2 FarmManager::SpreadSpot(const std::vector<GameObject*>& others, size_t count, float minDistance) const {
    Vector2 best{};
    float bestGap = -std::numeric_limits<float>::infinity();
    const size_t near = std::min(count, others.size());
    // With 4096 items, 32768 / 4096 allows 8 draws, or maxSpotDraws if that is lower. The lower
    // bound of 1 ensures that a spot is drawn at all.
    const int draws = static_cast<int>(std::clamp<size_t>(kSpotTests / std::max<size_t>(near, 1), 1,
                                                          static_cast<size_t>(std::max(1, maxSpotDraws))));
    for (int draw = 0; draw < draws; ++draw) {
        Vector2 p = Spot(12);
        // Stays infinite when there is nothing to compare with, so the first draw is accepted.
        float nearest = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < near; ++i) {
            float d = Vector2::Distance(p, others[i]->transform.localPosition.xy());
            if (d < nearest) nearest = d;
        }
        if (nearest >= minDistance) return p;
        if (nearest > bestGap) { bestGap = nearest; best = p; }
    }
    return best;
}

void FarmManager::Place(GameObject* go, Vector2 p) {
    go->transform.localPosition = {p.x, p.y, 0.f};
    // The collider must be synced after the move, or it would keep the pose of the old spot.
    if (auto* c = go->GetComponent<Collider2D>()) c->SyncPose();
}

void FarmManager::SpawnFoods() {
    const auto& colors = MatchState::instance->inGameObjectColors;
    foods.reserve(foods.size() + foodCount);
    for (int i = 0; i < foodCount; ++i) {
        Vector2 p = Spot(0);
        GameObject* go = foodTemplate(transform());
        go->name = "Food";
        Place(go, p);
        auto* sr = go->GetComponent<SpriteRenderer>();
        if (sr && !colors.empty()) sr->color = colors[Random::Range(0, static_cast<int>(colors.size()))];
        // Stored even when null, so ChangeFoodVisible has to test each entry.
        foods.push_back(sr);
    }
}

void FarmManager::SpawnMegaFoods() {
    const auto& colors = MatchState::instance->inGameObjectColors;
    for (int i = 0; i < megaFoodCount; ++i) {
        Vector2 p = Spot(12);
        GameObject* go = megaFoodTemplate(transform());
        go->name = "MegaFood";
        Place(go, p);
        auto* sr = go->GetComponentInChildren<SpriteRenderer>();
        if (sr && !colors.empty()) sr->color = colors[Random::Range(0, static_cast<int>(colors.size()))];
        megaFoods.push_back(go);
    }
}

void FarmManager::SpawnGhostBonus() {
    for (int i = 0; i < ghostBonusCount; ++i) {
        Vector2 p = SpreadSpot(ghostBonuses, ghostBonuses.size(), static_cast<float>(ghostBonusRange));
        GameObject* go = ghostBonusTemplate(transform());
        go->name = "GhostBonus";
        Place(go, p);
        ghostBonuses.push_back(go);
    }
}

void FarmManager::SpawnPortals() {
    for (int i = 0; i < portalCount; ++i) {
        Vector2 p = SpreadSpot(portals, portals.size(), 80.f);
        GameObject* go = portalTemplate(transform());
        go->name = "Portal";
        Place(go, p);
        portals.push_back(go);
    }
}

// Works through the list of eaten pellets, not all food, so an inactive pellet missing from
// inActiveFoods does not come back here.
void FarmManager::CheckFoods() {
    // Food comes back without a test for cells at the spot.
    // A refill brings back thousands of pellets eaten all over the arena, so each one's object
    // and components are fetched from memory a few pellets ahead and the misses overlap.
    const size_t n = inActiveFoods.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) inActiveFoods[i + 8]->Prefetch();
        if (i + 4 < n) inActiveFoods[i + 4]->PrefetchComponents();
        GameObject* go = inActiveFoods[i];
        // A pellet listed twice was already shown by its first entry and must not jump to another
        // spot.
        if (go->activeSelf()) continue;
        // Only the spot is set here: a collider takes its object's pose when it is shown, so the
        // hidden pellet's collider needs no look-up (a refill brings back thousands at once).
        const Vector2 p = Spot(0);
        go->transform.localPosition = {p.x, p.y, 0.f};
        go->SetActive(true);
        MatchListener::Get().OnItemRefilled(MatchListener::Item::Food);
    }
    inActiveFoods.clear();
}

// Scans every mega food, so unlike pellets they need no list of taken ones.
void FarmManager::CheckMegaFoods() {
    for (GameObject* go : megaFoods) {
        if (go->activeSelf()) continue;
        Place(go, Spot(12));
        go->SetActive(true);
        MatchListener::Get().OnItemRefilled(MatchListener::Item::MegaFood);
    }
}

void FarmManager::CheckGhostBonuses() {
    const MatchState& gm = *MatchState::instance;
    for (GameObject* go : ghostBonuses) {
        if (go->activeSelf()) continue;
        // If a player is within 20 units of all four spots, the bonus stays inactive until the
        // next timer call tries again.
        for (int attempt = 0; attempt < 4; ++attempt) {
            // Far from every bonus, this one included at the place where it was taken.
            Vector2 p = SpreadSpot(ghostBonuses, ghostBonuses.size(), static_cast<float>(ghostBonusRange));
            if (scene().physics.OverlapCircle(p, 20.f, gm.playerLayerMask)) continue;
            Place(go, p);
            go->SetActive(true);
            MatchListener::Get().OnItemRefilled(MatchListener::Item::GhostBonus);
            break;
        }
    }
}

void FarmManager::ChangeFoodVisible(float multiplier) {
    // A multiplier of zero or less leaves visibility as it is, which also keeps the division below
    // valid.
    if (foods.empty() || multiplier <= 0.f) return;
    int n = Mathf::RoundToInt(static_cast<float>(foodCount) / multiplier);
    // Switches just the renderer: a pellet that is not drawn keeps its object active.
    for (size_t i = 0; i < foods.size(); ++i)
        if (foods[i]) foods[i]->enabled = static_cast<int>(i) <= n;
}

void FarmManager::ChangePortalPositions() {
    // Passing i as the count compares with portals already moved in this pass; the later ones
    // still stand at old spots they are about to leave. The first portal therefore takes its first
    // draw.
    for (size_t i = 0; i < portals.size(); ++i) Place(portals[i], SpreadSpot(portals, i, 80.f));
}
