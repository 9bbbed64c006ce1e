#pragma once
#include "platform/Color.h"
#include "platform/PhysicsWorld.h"
#include "platform/Vector2.h"
#include <array>
#include <map>
#include <string>
#include <vector>

// The values of the one scene, read from data/scene.json.
struct SceneConfig {
    PhysicsSettings physics;
    std::map<std::string, int> layers;
    std::array<int32_t, 2> areaRangeX{}, areaRangeY{};
    float wallThickness = 30.f;
    Color wallColor{};
    float gridSpacing = 10.f;
    Color gridColorLight{}, gridColorDark{};
    float followSpeed = 6.f;
    Color lightModeCameraColor{}, darkModeCameraColor{};
    int32_t playerCount = 20, joinSameServerMaxCount = 3, startBiggerMass = 1000, showSpinWheelMaxCount = 3,
            tagModeColorCount = 4;
    float eatingTolerance = 0.8f, maxBreakTime = 0.f;
    std::vector<int32_t> levelXPValues;
    std::string ffaLeaderboard, teamsLeaderboard;
    std::vector<Color> palette;
    Color teamRed{}, teamBlue{}, tagBlue{}, tagRed{}, tagGreen{}, tagPurple{};
    struct Cell {
        int32_t minMass, maxMass, maxUnSafeAreaCount, deathBurstCount;
        float sizeMultiplier, startMovementSpeed, minMovementSpeed, rotationSpeed, ghostTime, minGhostTime,
            ghostMovementSpeedMultiplier, ghostSlowMovementSpeedMultiplier, startEyeYScale, bodyMass, linearDrag,
            bodyRadius, faceSize, trailTime, labelFontSize, bombSpeed;
        Color shieldColor;
        Vector2 defaultPlayerSize;
    } cell{};
    struct Farm {
        int32_t foodCount, megaFoodCount, ghostBonusCount, portalCount, ghostBonusRange;
        float foodSize, megaFoodSize, ghostBonusSize, portalSize;
    } farm{};
    struct Controls {
        float stickSize, knobSize, buttonSize;
        Color invisible, lightBg, darkBg, lightImg, darkImg;
    } controls{};
    std::map<std::string, std::string> links;

    int Layer(const std::string& name) const;
    // Sizes the roster, the food and the arena for a simulation of `bots` cells and `food` pellets,
    // keeping the default scene's density of cells and of food.
    void SizeFor(int bots, int food);
    uint32_t Mask(const std::string& name) const { return 1u << Layer(name); }
    // Reads and checks the file; throws DataError naming the place of the first problem.
    static SceneConfig Load(const std::string& path);
};
