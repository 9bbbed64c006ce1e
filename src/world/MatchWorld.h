#pragma once
#include "platform/Scene.h"
#include "world/SceneConfig.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AdsManager;
class Camera;
class FarmManager;
class FollowCamera;
class GameManager;
class UpdateManager;

// One match's scene, built from the data files with no screen: the scene values, the camera, the
// match's managers, the arena with its walls and battle royale zone, and the templates its cells
// and items are made from. The window game builds its screens over it; a server room or a test
// plays it as it is.
//
// The scene's order is the order its objects update in and draw their random numbers in, so a
// program that adds objects of its own does so at the places `Setup` names, and a seed plays the
// same match with or without screens.
class MatchWorld {
public:
    struct Setup {
        // May change the scene values before anything is built (simulations, benchmarks, rooms).
        std::function<void(SceneConfig&)> adjust;
        // Checks the tutorial's clip names while the scene values are read (the menu knows them).
        SceneConfig::ClipNameCheck isTutorialClip;
        // Once the scene exists and holds nothing yet: the program's listeners and sound.
        std::function<void()> sceneMade;
        // After the match's managers, before the arena: the objects of the program's screens.
        std::function<void()> managersMade;
        // Once the match is built, before the nicknames are read: the program's services and screens.
        std::function<void()> matchBuilt;
    };

    MatchWorld() = default;
    // Builds at once; throws DataError when a data file is missing or wrong.
    MatchWorld(const std::string& dataDir, uint64_t seed, const Setup& setup = {});
    MatchWorld(const MatchWorld&) = delete;
    MatchWorld& operator=(const MatchWorld&) = delete;

    // Builds the match in the start-up's order; throws DataError when a data file is missing or
    // wrong. Called once, on a world made empty.
    void Build(const std::string& dataDir, uint64_t seed, const Setup& setup);

    SceneConfig config;
    std::unique_ptr<Scene> scene;
    Camera* camera = nullptr;
    FollowCamera* followCamera = nullptr;
    GameManager* gameManager = nullptr;
    UpdateManager* updateManager = nullptr;
    FarmManager* farmManager = nullptr;
    AdsManager* ads = nullptr;

private:
    // The steps of the build, in the order it takes them.
    void LoadSceneValues(const std::string& dataDir, uint64_t seed, const Setup& setup);
    void BuildCamera();
    void BuildManagers();
    void BuildArena();
    void SetMatchValues();
    void SetFarmValues();
    void LoadNickNames(const std::string& path);
};
