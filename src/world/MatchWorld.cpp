/*
 * Puts together what a match runs on: it loads the scene values, makes the scene, camera, managers
 * and arena, then hands the configured values to the match and farm managers. Each step leans on
 * members set by earlier ones, so the order in Build matters. Optional callbacks from the caller
 * run between the steps. The builders given to the managers keep pointers to this object's scene
 * and config, so both must stay in place for as long as those builders can be called.
 */
#include "world/MatchWorld.h"
#include "arena/FarmManager.h"
#include "bots/NickNameList.h"
#include "match/FollowCamera.h"
#include "match/GameManager.h"
#include "match/UpdateManager.h"
#include "platform/AddressOpener.h"
#include "platform/Camera.h"
#include "platform/GameRoot.h"
#include "platform/Localization.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "services/AdsManager.h"
#include "world/CellFactory.h"
#include "world/DataError.h"
#include "world/ItemFactory.h"
#include "world/ZoneFactory.h"
#include <filesystem>

// An exception from any step, such as the DataError for bad nicknames, leaves through the
// constructor, so the caller never holds a half-built world.
MatchWorld::MatchWorld(const std::string& dataDir, uint64_t seed, const Setup& setup) { Build(dataDir, seed, setup); }

void MatchWorld::Build(const std::string& dataDir, uint64_t seed, const Setup& setup) {
    // The scene values, the scene, the camera, the managers, the arena, the match's and the farm's
    // values; then what the program builds over the match, and the nicknames.
    LoadSceneValues(dataDir, seed, setup);
    // Needs the loaded config, including what the caller's adjust step changed in its physics
    // values.
    scene = std::make_unique<Scene>(config.physics);
    if (setup.sceneMade) setup.sceneMade();
    BuildCamera();
    BuildManagers();
    // The managers exist at this point, but their configured values are not set until after
    // BuildArena.
    if (setup.managersMade) setup.managersMade();
    BuildArena();
    SetMatchValues();
    SetFarmValues();
    if (setup.matchBuilt) setup.matchBuilt();
    // Runs last, so a bad nickname file is reported only after the callbacks have already run.
    LoadNickNames(dataDir + "/nicknames.txt");
}

void MatchWorld::LoadSceneValues(const std::string& dataDir, uint64_t seed, const Setup& setup) {
    config = SceneConfig::Load(dataDir + "/scene.json", setup.isTutorialClip);
    // Comes before anything is built from the config, so a change made here reaches the scene, the
    // arena and the managers alike.
    if (setup.adjust) setup.adjust(config);
    // Seeded before the scene is made, so random draws during building follow from the seed. A
    // draw made inside adjust would come before it.
    Random::InitState(seed);
    // The texts are looked up from the game's root and do not follow dataDir.
    Localization::Load(GameRoot::Find() + "/assets/i18n");
}

void MatchWorld::BuildCamera() {
    Scene& s = *scene;
    const SceneConfig& cfg = config;
    GameObject* camGo = s.CreateObject("Main Camera");
    camGo->transform.localPosition = {0.f, 0.f, -10.f};
    camera = camGo->AddComponent<Camera>();
    camera->orthographicSize = 15.f;
    followCamera = camGo->AddComponent<FollowCamera>();
    followCamera->followSpeed = cfg.followSpeed;
    followCamera->zoom = {cfg.cameraStartSize, cfg.cameraBaseSize, cfg.cameraMassDivisor};
}

// The scene's singletons, each on its object.
void MatchWorld::BuildManagers() {
    Scene& s = *scene;
    GameObject* managers = s.CreateObject("Managers");
    // Must exist before BuildArena, which passes its safeZone to the zone builder and fills in its
    // parents and wall sprites.
    gameManager = managers->AddComponent<GameManager>();
    updateManager = managers->AddComponent<UpdateManager>();
    ads = managers->AddComponent<AdsManager>();
    GameObject* farmGo = s.CreateObject("FarmManager");
    farmManager = farmGo->AddComponent<FarmManager>();
}

// The parents of the roster, the bombs and the death bursts, the walls and the battle royale zone.
void MatchWorld::BuildArena() {
    Scene& s = *scene;
    const SceneConfig& cfg = config;
    GameObject* players = s.CreateObject("Players");
    GameObject* bombs = s.CreateObject("Bombs");
    GameObject* bursts = s.CreateObject("DeathParticles");
    // CellFactory makes one bomb and one death burst for each cell, so playerCount is the room
    // each list needs.
    bombs->transform.ReserveChildren(static_cast<size_t>(cfg.playerCount));
    bursts->transform.ReserveChildren(static_cast<size_t>(cfg.playerCount));
    GameObject* battleRoyale = s.CreateObject("BattleRoyaleObjects");
    // Switched off before the zone is built under it, so the zone's objects start beneath an
    // inactive parent.
    battleRoyale->SetActive(false);
    GameObject* walls = s.CreateObject("Walls");
    ItemFactory::Walls(s, cfg, &walls->transform);
    ZoneFactory::Build(s, cfg, &battleRoyale->transform, gameManager->safeZone);
    GameManager& gm = *gameManager;
    gm.battleRoyaleObjects = battleRoyale;
    // Has to follow ItemFactory::Walls, which creates these children; before it the list would be
    // empty. A child without a sprite is passed over.
    for (Transform* side : walls->transform.children())
        if (auto* sr = side->gameObject->GetComponent<SpriteRenderer>()) gm.wallSprites.push_back(sr);
    gm.playersParent = &players->transform;
    gm.bombsParent = &bombs->transform;
    gm.deathParticlesParent = &bursts->transform;
}

// The match controller's scene values: palettes, layer sets, arena bounds, links, levels.
void MatchWorld::SetMatchValues() {
    const SceneConfig& cfg = config;
    GameManager& gm = *gameManager;
    gm.lightModeCameraColor = cfg.lightModeCameraColor;
    gm.darkModeCameraColor = cfg.darkModeCameraColor;
    // The same colour ItemFactory gives the walls when it builds them, so they start out in the
    // light mode's look.
    gm.lightModeWallColor = cfg.wallColor;
    gm.darkModeWallColor = cfg.wallColorDark;
    gm.showSpinWheelMaxCount = cfg.showSpinWheelMaxCount;
    gm.ffaModeLeaderboardIDAndroid = cfg.ffaLeaderboard;
    gm.teamModeLeaderboardIDAndroid = cfg.teamsLeaderboard;
    gm.joinSameServerMaxCount = cfg.joinSameServerMaxCount;
    gm.startBiggerMass = cfg.startBiggerMass;
    gm.playerLayerMask = cfg.Mask("Player");
    gm.megaFoodLayerMask = cfg.Mask("MegaFood");
    gm.ghostBonusLayerMask = cfg.Mask("GhostBonus");
    gm.unSafeAreaLayerMask = cfg.Mask("UnSafeArea");
    // Set by BuildCamera, which therefore has to run first.
    gm.followCamera = followCamera;
    gm.mainCamera = camera;
    gm.playerCount = cfg.playerCount;
    gm.inGameObjectColors = cfg.palette;
    gm.teamModeRedColor = cfg.teamRed;
    gm.teamModeBlueColor = cfg.teamBlue;
    gm.tagModeBlueColor = cfg.tagBlue;
    gm.tagModeRedColor = cfg.tagRed;
    gm.tagModeGreenColor = cfg.tagGreen;
    gm.tagModePurpleColor = cfg.tagPurple;
    gm.areaRangeX = cfg.areaRangeX;
    gm.areaRangeY = cfg.areaRangeY;
    Scene* sp = scene.get();
    const SceneConfig* cp = &config;
    // The pointers are captured, not the values: each cell is built from the config as it is at
    // the time of the call. The fields assigned around this line are copies and do not follow
    // later changes.
    gm.playerPrefab = [sp, cp](Transform* parent) { return CellFactory::Build(*sp, *cp, parent); };
    // A link without a scheme names a page shipped with the game, under its asset folder; it opens
    // as the file address of the installed copy, and only files under that folder open so.
    const std::string root = GameRoot::Find();
    // Without a root this stays empty, where adding the suffix anyway would name "/assets" at the
    // top of the file system.
    const std::string assets = root.empty() ? std::string() : root + "/assets";
    AddressOpener::SetOwnFolder(assets);
    auto link = [&assets](const std::string& value) {
        // Returned as written: an empty link, one that has a scheme, and any link when no asset
        // folder is known.
        if (value.empty() || value.find("://") != std::string::npos || assets.empty()) return value;
        // Normalising works on the text alone and does not need the file to exist:
        // "pages/../terms.html" becomes "terms.html" directly under the asset folder.
        return AddressOpener::FileAddress((std::filesystem::path(assets) / value).lexically_normal().string());
    };
    gm.androidURL = link(cfg.links.androidURL);
    gm.androidLarkwellURL = link(cfg.links.androidLarkwellURL);
    gm.facebookUrl = link(cfg.links.facebookUrl);
    gm.instagramUrl = link(cfg.links.instagramUrl);
    gm.youtubeURL = link(cfg.links.youtubeURL);
    gm.googlePlayStoreUrl = link(cfg.links.googlePlayStoreUrl);
    gm.privacyURL = link(cfg.links.privacyURL);
    gm.termsURL = link(cfg.links.termsURL);
    gm.tagModeColorCount = cfg.tagModeColorCount;
    gm.eatingTolerance = cfg.eatingTolerance;
    gm.levelXPValues = cfg.levelXPValues;
    // CellFactory gives a new cell the circle materials only; the manager receives the ghost ones
    // as well.
    gm.circlePremiumSkinMaterial = cfg.circlePremiumSkinMaterial;
    gm.ghostPremiumSkinMaterial = cfg.ghostPremiumSkinMaterial;
    gm.circleSpecialSkinMaterial = cfg.circleSpecialSkinMaterial;
    gm.ghostSpecialSkinMaterial = cfg.ghostSpecialSkinMaterial;
    gm.backgroundLight = cfg.backgroundLight;
    gm.backgroundDark = cfg.backgroundDark;
    gm.maxBreakTime = cfg.maxBreakTime;
}

void MatchWorld::SetFarmValues() {
    const SceneConfig& cfg = config;
    Scene* sp = scene.get();
    const SceneConfig* cp = &config;
    FarmManager& fm = *farmManager;
    // As with the cell builder, these read the config on each call, so an item's size is taken
    // when it is made.
    fm.foodTemplate = [sp, cp](Transform* p) { return ItemFactory::Food(*sp, *cp, p); };
    fm.megaFoodTemplate = [sp, cp](Transform* p) { return ItemFactory::MegaFood(*sp, *cp, p); };
    fm.ghostBonusTemplate = [sp, cp](Transform* p) { return ItemFactory::GhostBonus(*sp, *cp, p); };
    fm.portalTemplate = [sp, cp](Transform* p) { return ItemFactory::Portal(*sp, *cp, p); };
    // The counts are plain copies, so changing the config after this step does not alter them.
    fm.foodCount = cfg.farm.foodCount;
    fm.megaFoodCount = cfg.farm.megaFoodCount;
    fm.ghostBonusCount = cfg.farm.ghostBonusCount;
    fm.portalCount = cfg.farm.portalCount;
    fm.ghostBonusRange = cfg.farm.ghostBonusRange;
}

void MatchWorld::LoadNickNames(const std::string& path) {
    // A result that tests true is a problem, not a list of names: it brings the place and the
    // text, and the path is added here.
    if (auto p = NickNameList::Load(path)) throw DataError(path, p->place, p->problem);
}
