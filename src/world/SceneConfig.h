#pragma once
#include "world/SceneValue.h"
#include "match/SafeArea.h"
#include "platform/Color.h"
#include "platform/PhysicsWorld.h"
#include "platform/Vector2.h"
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The values of the one scene, read from data/scene.json. Each value is declared once, in the table
// of SceneConfig.cpp (its place in the file, its member here, its default, its range and its meaning),
// so the members below carry no defaults of their own (only zeros until the constructor applies the
// declared ones): a new SceneConfig holds the declared defaults.
// Every declared value must be present in scene.json: a missing one is a data error, because a key
// misspelt in the file would otherwise pass unnoticed and play with the default.
struct SceneConfig {
    PhysicsSettings physics;
    std::map<std::string, int> layers;  // read by name from physics/layers, not declared one by one
    std::array<int32_t, 2> areaRangeX{}, areaRangeY{};
    float wallThickness{};
    Color wallColor, wallColorDark;
    float gridSpacing{};
    Color gridColorLight, gridColorDark;
    float followSpeed{}, cameraStartSize{}, cameraBaseSize{}, cameraMassDivisor{};
    Color lightModeCameraColor, darkModeCameraColor;
    int32_t playerCount{}, joinSameServerMaxCount{}, startBiggerMass{}, showSpinWheelMaxCount{}, tagModeColorCount{};
    float eatingTolerance{}, maxBreakTime{};
    std::vector<int32_t> levelXPValues;
    std::string ffaLeaderboard, teamsLeaderboard;
    std::string circlePremiumSkinMaterial, ghostPremiumSkinMaterial, circleSpecialSkinMaterial,
        ghostSpecialSkinMaterial;
    std::string backgroundLight, backgroundDark;
    std::vector<Color> palette;
    Color teamRed, teamBlue, tagBlue, tagRed, tagGreen, tagPurple;
    struct Cell {
        int32_t minMass, maxMass, maxUnSafeAreaCount, deathBurstCount;
        float sizeMultiplier, startMovementSpeed, minMovementSpeed, rotationSpeed, ghostTime, minGhostTime,
            ghostMovementSpeedMultiplier, ghostSlowMovementSpeedMultiplier, startEyeYScale, bodyMass, linearDrag,
            bodyRadius, faceSize, trailTime, labelFontSize, bombSpeed;
        Color shieldColor;
        Vector2 defaultPlayerSize;
        std::string circlePlayerSprite, ghostPlayerSprite;
    } cell{};
    struct Farm {
        int32_t foodCount, megaFoodCount, ghostBonusCount, portalCount, ghostBonusRange;
        float foodSize, megaFoodSize, ghostBonusSize, portalSize;
    } farm{};
    struct Controls {
        float stickSize, knobSize, buttonSize;
        Color invisible, lightBg, darkBg, lightImg, darkImg;
    } controls{};
    struct BattleRoyale {
        std::vector<SafeArea> safeAreaStages;
        float safeAreaMoveSpeed, nextSafeAreaEdgeWidth;
        Color unSafeAreaColor, nextSafeAreaColor, unSafeAreaMapColor, nextSafeAreaMapColor, markerColor;
        float mapSize;
    } battleRoyale{};
    struct Hud {
        std::string scoreBoardTextFormat;
        int32_t scoreBarCount, scoreFontSize, barFontSize, bannerFontSize;
        float minTextPixels, smallestFontSize;
        Color scoreBoardRedColor, scoreBoardBlueColor, scoreBoardGreenColor, scoreBoardPurpleColor;
        Color lightModePanelColor, darkModePanelColor, lightModeBattleRoyalePanelColor;
        Color localTextColor, botTextColor;
        Color panelCardColor, panelTextColor, panelLabelColor, panelAccentColor, xpBarBackColor, xpBarFillColor,
            menuButtonColor, continueButtonColor, leaveButtonColor, dimColor;
        Color panelRibbonColor, levelBadgeColor;
    } hud{};
    struct Menu {
        Color gameModeButtonActivatedColor, gameModeButtonDeactivatedColor, activatedButtonColor, deactivatedButtonColor;
        Color lightModeTextColor, darkModeTextColor, textOutlineColor;
        float lightModeHeaderTextOutlineValue, darkModeHeaderTextOutlineValue, lightModeLoadingTextOutlineValue,
            darkModeLoadingTextOutlineValue;
        std::string headerFont, flagSpritePrefix;
        int32_t headerFontSize, nicknameCharacterLimit;
        Color playButtonColor, sideButtonColor, startBiggerColor, closeButtonColor, buttonTextColor, pillColor,
            xpFillColor, fieldColor, fieldTextColor, blackPanelColor, darkModePillColor;
        Color lightModePanelColor, darkModePanelColor, lightModePanelTextColor, darkModePanelTextColor;
        Color lightModeVeilColor, darkModeVeilColor;
        Color videoAdsAvailableColor, videoAdsNotAvailableColor, freeCoinButtonColor;
        // The tutorial's pages: a clip by name and its caption's phrase, one each; the clips' seed
        // and how much of the floor they show.
        std::vector<std::string> tutorialClips, tutorialCaptions;
        int32_t tutorialClipSeed, tutorialClipViewSize;
    } menu{};
    // The free-coin panel and the games list it shows.
    struct FreeCoins {
        std::string gamesListBaseUrl, videoAdsSprite;
        int32_t freeCoinPanelItemCountOnView, videoAdsPrice;
    } freeCoins{};
    // The online panel: where it looks for rooms and how long it waits. probeAddress and broadcast
    // come from the command line, not the scene file: who may be asked is the run's choice.
    struct Online {
        std::string roomsListUrl;
        int32_t discoveryPort;
        float searchSeconds, joinTimeoutSeconds;
        std::string probeAddress;  // "host:port" asked for its rooms instead of (or with) the broadcast
        bool broadcast = false;    // the local network is asked (a window game)
        int32_t pollWaitMs = 0;    // real milliseconds a frame may wait for answers (headless runs)
    } online{};
    // The skin and font shop: pages, tints, the ad progress format and the cards' look.
    struct Shop {
        int32_t skinsPanelItemCountOnView, fontsPanelItemCountOnView;
        Color usedSkinTypeButtonColor, unUsedSkinTypeButtonColor, buyDefaultColor, buyErrorColor;
        std::string skinVideoAdsTextFormat, fontSample;
        Color cardColor, levelLockColor, progressFillColor;
    } shop{};
    // The daily bonus and the spin wheel.
    struct Rewards {
        std::vector<int32_t> dailyBonusPrices;
        Color dailyBonusCardColor;
        std::vector<Color> spinWheelSectorColors;
    } rewards{};
    struct Links {
        std::string androidURL, androidLarkwellURL, facebookUrl, instagramUrl, youtubeURL, googlePlayStoreUrl,
            privacyURL, termsURL;
    } links;
    struct Ads {
        std::string interstitialUnit, rewardedUnit;
        int32_t adsShowRange;
        bool isShowLog;
    } ads{};
    // The local ad network: how it answers, and how long its ads play.
    struct AdNetworkValues {
        float initializationDelay, loadDelay, fillRate;
        std::vector<std::string> adapters, adaptersNotReady;
        float interstitialLength, interstitialCloseAfter, rewardedLength, rewardedSkipAfter;
    } adNetwork{};
    // The outside services: where the consent check asks, and how the local services answer.
    struct Services {
        std::string consentHost, appBackendStatus, pushAppId, profileName, reviewRequestError, reviewLaunchError;
        float consentTimeout, reviewRequestDelay, reviewAutoClose;
        bool socialInitFails, signInFails;
    } services{};
    // The sound: the mixer's voices and fades, how far sounds carry, how often frequent ones repeat.
    struct Sound {
        int32_t voices;
        float crossfadeSeconds, duckLevel, duckSeconds;
        float hearingScreens, fullScreens, panWidth;
        float foodInterval, foodPitchLow, foodPitchHigh;
        int32_t foodPitchMass;
        float effectsVolume, musicVolume;
    } sound{};

    // The declared defaults of every value.
    SceneConfig();

    int Layer(const std::string& name) const;
    // Sizes the roster, the food and the arena for a simulation of `bots` cells and `food` pellets,
    // keeping the default scene's density of cells and of food.
    void SizeFor(int bots, int food);
    uint32_t Mask(const std::string& name) const { return 1u << Layer(name); }
    // Tells whether a name is one of the tutorial's clips; the menu knows them, the match does not.
    using ClipNameCheck = std::function<bool(const std::string&)>;
    // Reads and checks the file; throws DataError naming the place of the first problem. The
    // tutorial's clip names are checked by `isTutorialClip` (left unchecked without one).
    static SceneConfig Load(const std::string& path, const ClipNameCheck& isTutorialClip = {});
    // Every declared value, in the order of scene.json.
    static const std::vector<SceneValue>& Describe();
};
