#include "app/GameWorld.h"
#include "app/CellFactory.h"
#include "app/DataError.h"
#include "app/ItemFactory.h"
#include "app/JsonReader.h"
#include "arena/FarmManager.h"
#include "hud/ControlsPanel.h"
#include "hud/InGameUIManager.h"
#include "match/FollowCamera.h"
#include "match/GameManager.h"
#include "match/UpdateManager.h"
#include "menu/MenuUIManager.h"
#include "platform/Camera.h"
#include "platform/Random.h"
#include "services/AdsManager.h"
#include <set>

GameWorld::GameWorld(const std::string& dataDir, uint64_t seed, const std::function<void(SceneConfig&)>& adjust) {
    config = SceneConfig::Load(dataDir + "/scene.json");
    if (adjust) adjust(config);
    Random::InitState(seed);
    scene = std::make_unique<Scene>(config.physics);
    Scene& s = *scene;
    const SceneConfig& cfg = config;

    GameObject* camGo = s.CreateObject("Main Camera");
    camGo->transform.localPosition = {0.f, 0.f, -10.f};
    camera = camGo->AddComponent<Camera>();
    camera->orthographicSize = 15.f;
    followCamera = camGo->AddComponent<FollowCamera>();
    followCamera->followSpeed = cfg.followSpeed;

    GameObject* managers = s.CreateObject("Managers");
    gameManager = managers->AddComponent<GameManager>();
    updateManager = managers->AddComponent<UpdateManager>();
    ads = managers->AddComponent<AdsManager>();
    GameObject* farmGo = s.CreateObject("FarmManager");
    farmManager = farmGo->AddComponent<FarmManager>();
    GameObject* uiGo = s.CreateObject("InGameUI");
    inGameUI = uiGo->AddComponent<InGameUIManager>();
    GameObject* menuGo = s.CreateObject("Menu");
    menu = menuGo->AddComponent<MenuUIManager>();

    GameObject* players = s.CreateObject("Players");
    GameObject* bombs = s.CreateObject("Bombs");
    GameObject* bursts = s.CreateObject("DeathParticles");
    GameObject* battleRoyale = s.CreateObject("BattleRoyaleObjects");
    battleRoyale->SetActive(false);
    GameObject* walls = s.CreateObject("Walls");
    ItemFactory::Walls(s, cfg, &walls->transform);

    GameManager& gm = *gameManager;
    gm.battleRoyaleObjects = battleRoyale;
    gm.lightModeCameraColor = cfg.lightModeCameraColor;
    gm.darkModeCameraColor = cfg.darkModeCameraColor;
    gm.showSpinWheelMaxCount = cfg.showSpinWheelMaxCount;
    gm.ffaModeLeaderboardIDAndroid = cfg.ffaLeaderboard;
    gm.teamModeLeaderboardIDAndroid = cfg.teamsLeaderboard;
    gm.playersParent = &players->transform;
    gm.joinSameServerMaxCount = cfg.joinSameServerMaxCount;
    gm.startBiggerMass = cfg.startBiggerMass;
    gm.playerLayerMask = cfg.Mask("Player");
    gm.megaFoodLayerMask = cfg.Mask("MegaFood");
    gm.ghostBonusLayerMask = cfg.Mask("GhostBonus");
    gm.unSafeAreaLayerMask = cfg.Mask("UnSafeArea");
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
    gm.playerPrefab = [sp, cp](Transform* parent) { return CellFactory::Build(*sp, *cp, parent); };
    auto link = [&cfg](const char* k) { auto it = cfg.links.find(k); return it == cfg.links.end() ? std::string() : it->second; };
    gm.androidURL = link("androidURL");
    gm.androidLarkwellURL = link("androidLarkwellURL");
    gm.facebookUrl = link("facebookUrl");
    gm.instagramUrl = link("instagramUrl");
    gm.youtubeURL = link("youtubeURL");
    gm.googlePlayStoreUrl = link("googlePlayStoreUrl");
    gm.privacyURL = link("privacyURL");
    gm.termsURL = link("termsURL");
    gm.tagModeColorCount = cfg.tagModeColorCount;
    gm.bombsParent = &bombs->transform;
    gm.deathParticlesParent = &bursts->transform;
    gm.eatingTolerance = cfg.eatingTolerance;
    gm.levelXPValues = cfg.levelXPValues;
    gm.circlePremiumSkinMaterial = "additive";
    gm.ghostPremiumSkinMaterial = "additive";
    gm.circleSpecialSkinMaterial = "";
    gm.ghostSpecialSkinMaterial = "";
    gm.backgroundLight = "background_light";
    gm.backgroundDark = "background_dark";
    gm.maxBreakTime = cfg.maxBreakTime;

    FarmManager& fm = *farmManager;
    fm.foodTemplate = [sp, cp](Transform* p) { return ItemFactory::Food(*sp, *cp, p); };
    fm.megaFoodTemplate = [sp, cp](Transform* p) { return ItemFactory::MegaFood(*sp, *cp, p); };
    fm.ghostBonusTemplate = [sp, cp](Transform* p) { return ItemFactory::GhostBonus(*sp, *cp, p); };
    fm.portalTemplate = [sp, cp](Transform* p) { return ItemFactory::Portal(*sp, *cp, p); };
    fm.foodCount = cfg.farm.foodCount;
    fm.megaFoodCount = cfg.farm.megaFoodCount;
    fm.ghostBonusCount = cfg.farm.ghostBonusCount;
    fm.portalCount = cfg.farm.portalCount;
    fm.ghostBonusRange = cfg.farm.ghostBonusRange;

    canvas = std::make_unique<Canvas>();
    events = std::make_unique<EventSystem>(*canvas);
    EventSystem::current = events.get();
    hudRoot = canvas->AddChild<Widget>("InGameInterface");
    hudRoot->anchorMin = {0.f, 0.f};
    hudRoot->anchorMax = {1.f, 1.f};
    hudRoot->sizeDelta = {0.f, 0.f};
    hudRoot->SetActive(false);
    inGameUI->root = hudRoot;
    inGameUI->lightModeButtonsBackgroundColor = cfg.controls.lightBg;
    inGameUI->darkModeButtonsBackgroundColor = cfg.controls.darkBg;
    inGameUI->lightModeButtonsImageColor = cfg.controls.lightImg;
    inGameUI->darkModeButtonsImageColor = cfg.controls.darkImg;
    ControlsPanel::Look look;
    look.invisible = cfg.controls.invisible;
    look.stickSize = cfg.controls.stickSize;
    look.knobSize = cfg.controls.knobSize;
    look.buttonSize = cfg.controls.buttonSize;
    ControlsPanel::Build(*inGameUI, *hudRoot, look);

    LoadCatalogue(dataDir + "/catalogue.json");
}

GameWorld::~GameWorld() {
    if (EventSystem::current == events.get()) EventSystem::current = nullptr;
    scene.reset();
}

void GameWorld::LoadCatalogue(const std::string& path) {
    nlohmann::json doc = JsonReader::Load(path);
    JsonReader root(path, doc);
    std::set<std::string> names;
    struct Kind { const char* key; SkinType type; std::vector<SkinItemData>* out; };
    const Kind kinds[] = {{"classicSkins", SkinType::Classic, &menu->classicSkinItemDatas},
                          {"movingSkins", SkinType::Moving, &menu->movingSkinItemDatas},
                          {"premiumSkins", SkinType::Premium, &menu->premiumSkinItemDatas},
                          {"glassesSkins", SkinType::Glasses, &menu->glassesSkinItemDatas},
                          {"specialSkins", SkinType::Special, &menu->specialSkinItemDatas}};
    for (const Kind& k : kinds) {
        JsonReader list = root.Child(k.key);
        for (size_t i = 0; i < list.Size(); ++i) {
            JsonReader r = list.At(i);
            SkinItemData d;
            d.skinName = r.String("skinName");
            d.skinShowingIndex = r.Int("skinShowingIndex", 0);
            d.skinPrice = r.Int("skinPrice", 0);
            d.requiredLevel = r.Int("requiredLevel", 0);
            d.skinSprite = r.String("skinSprite");
            d.skinType = k.type;
            std::string pt = r.String("purchaseType");
            if (pt == "Coin") d.purchaseType = PurchaseType::Coin;
            else if (pt == "VideoAds") d.purchaseType = PurchaseType::VideoAds;
            else if (pt == "Facebook") d.purchaseType = PurchaseType::Facebook;
            else if (pt == "Instagram") d.purchaseType = PurchaseType::Instagram;
            else if (pt == "Youtube") d.purchaseType = PurchaseType::Youtube;
            else r.Fail("purchaseType", "unknown purchase type '" + pt + "'");
            if (GameManager::GetSkinType(d.skinName) != k.type)
                r.Fail("skinName", "'" + d.skinName + "' does not carry the word of its kind");
            if (d.skinSprite != d.skinName) r.Fail("skinSprite", "the face must carry the skin's name");
            if (!names.insert(d.skinName).second) r.Fail("skinName", "'" + d.skinName + "' appears twice");
            k.out->push_back(d);
        }
    }
    JsonReader fonts = root.Child("fonts");
    std::set<std::string> fontNames;
    for (size_t i = 0; i < fonts.Size(); ++i) {
        JsonReader r = fonts.At(i);
        FontItemData f;
        f.fontName = r.String("fontName");
        f.fontShowingIndex = r.Int("fontShowingIndex", 0);
        f.fontPrice = r.Int("fontPrice", 0);
        f.fontValue = r.String("fontValue");
        f.requiredLevel = r.Int("requiredLevel", 0);
        if (!fontNames.insert(f.fontName).second) r.Fail("fontName", "'" + f.fontName + "' appears twice");
        menu->fontItemDatas.push_back(f);
    }
    if (!menu->FindSkin("Skin0")) root.Fail("classicSkins", "the free default skin Skin0 is missing");
    if (!menu->FindFont("Font0")) root.Fail("fonts", "the free default font Font0 is missing");
}

void GameWorld::Start() { gameManager->Start(); }

void GameWorld::Frame(double seconds) { scene->Frame(seconds); }
