#pragma once
#include "game/GameEnums.h"
#include "platform/Color.h"
#include "platform/Vector3.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Camera;
class PlayerController;
class Transform;

// The match as the cells, the bots and the arena's items see it: the scene values and the state
// they read every frame, and the few rules of the match a cell calls back (an eat between two
// cells, the local cell's end, a bot's new identity). GameManager is the one match and implements
// it, so the parts below the match never include it (Service Locator: `instance`).
class MatchState {
public:
    // The scene's match; the first one constructed wins.
    static MatchState* instance;

    // The arena's bounds (lower, upper), centred on the origin.
    std::array<int32_t, 2> areaRangeX{0, 0}, areaRangeY{0, 0};
    // Layer sets of the overlap queries.
    uint32_t playerLayerMask = 0;
    uint32_t megaFoodLayerMask = 0;
    uint32_t ghostBonusLayerMask = 0;
    uint32_t unSafeAreaLayerMask = 0;
    Camera* mainCamera = nullptr;
    GameMode currentGameMode = GameMode::FFA;
    // The colours the items and the cells of each side wear.
    std::vector<Color> inGameObjectColors;
    Color teamModeRedColor{}, teamModeBlueColor{};
    Color tagModeRedColor{}, tagModeBlueColor{}, tagModeGreenColor{}, tagModePurpleColor{};
    int32_t alivePlayersCount = 0;
    bool isClosingArena = false;
    float eatingTolerance = 0.f;
    SkillLevel currentPlayerSkill = SkillLevel::Beginner;
    float maxBreakTime = 0.f;
    bool isFreezeAI = false;
    // Where thrown bombs and death bursts live, and the materials of the premium and special skins.
    Transform* bombsParent = nullptr;
    Transform* deathParticlesParent = nullptr;
    std::string circlePremiumSkinMaterial, ghostPremiumSkinMaterial, circleSpecialSkinMaterial, ghostSpecialSkinMaterial;

    // --- the match's rules a cell calls
    virtual void EndGame(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t lastMass, int32_t bombCount,
                         int32_t battleRoyalePos) = 0;
    virtual void CollisionBetweenPlayers(PlayerController* player1, PlayerController* player2) = 0;
    virtual void CheckDeadPlayerBattleRoyale() = 0;
    virtual void SetRandomAiInfo(PlayerController* aiPlayer, int32_t maxValue) = 0;
    virtual int32_t GetFirstPlayerScore() = 0;
    // The local cell's seconds of play since the last break, every frame of its play.
    virtual void CheckBreakTime(float currentBreakTime) = 0;
    // The local cell died: a break on ends.
    virtual void EndBreakTimeIfOn() = 0;
    // Whether ads are on (a break shows one, so there is no break without them).
    virtual bool AreAdsEnabled() const = 0;

    // --- what the match's own parts hold
    // The battle royale zone: closing in toward its next stage, at its last stage, the bounds
    // fleeing bots keep to, and the pivot of the safe area.
    virtual bool IsMovingSafeArea() const = 0;
    virtual bool IsLastSafeAreaStage() const = 0;
    virtual std::array<int32_t, 2> BattleRoyaleAreaRangeX() const = 0;
    virtual std::array<int32_t, 2> BattleRoyaleAreaRangeY() const = 0;
    virtual Transform* SafeAreaPivot() const = 0;
    // The local player's steering as the stick holds it.
    virtual Vector3 PlayerInputDirection() const = 0;
    // The camera's size the local cell's mass asks for.
    virtual float CameraTargetSize(float mass) const = 0;

protected:
    MatchState();
    virtual ~MatchState();
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;
};
