/*
 * Drives the scene's defaults and its loading from one table of rows, each tying a JSON path to a
 * member, a default and, for many, a range. A new SceneConfig is filled by reading the rows from a
 * document made of their own defaults, and Load reads the same rows from a file into such an
 * object. Load then fills the layer table and collision matrix, which have no rows, and checks the
 * rules that tie values together, so a config is returned only when all of them hold. SizeFor
 * works on finished values: it widens the arena for a wanted number of cells and pellets and takes
 * its limits from the ranges in the same table.
 */
#include "world/SceneConfig.h"
#include "world/DataError.h"
#include "world/JsonReader.h"
#include "platform/AppBackend.h"
#include <algorithm>
#include <cmath>
#include <stdexcept>

using json = nlohmann::json;

// Every scene value, one line each: place in scene.json, member, default, range, meaning (unit).
// The default is what a new SceneConfig holds; the two long lists default to short ones.
const std::vector<SceneValue>& SceneConfig::Describe() {
    // Built on the first call and kept until the program ends, so references into it stay valid;
    // DeclaredRange hands out such references. Empty braces in the fourth place mean that the
    // value has no declared range. SizeFor looks up the ranges of arena/areaRangeX,
    // match/playerCount, farm/foodCount, farm/megaFoodCount and farm/ghostBonusCount by their
    // text, so renaming one of those rows or dropping its range still compiles, and then throws
    // std::logic_error when SizeFor runs.
    static const std::vector<SceneValue> values = {
        {"physics/metresPerUnit", SCENE_MEMBER(physics.metresPerUnit), 0.1, {{0.001, 10}}, "Box2D metres per game unit"},
        {"physics/velocityIterations", SCENE_MEMBER(physics.velocityIterations), 6, {{1, 50}}, "Box2D velocity iterations per physics step"},
        {"physics/positionIterations", SCENE_MEMBER(physics.positionIterations), 2, {{1, 50}}, "Box2D position iterations per physics step"},

        {"arena/areaRangeX", SCENE_MEMBER(areaRangeX), {-220, 220}, {{-100000, 100000}}, "arena bounds on x, game units: [lower, upper]"},
        {"arena/areaRangeY", SCENE_MEMBER(areaRangeY), {-220, 220}, {{-100000, 100000}}, "arena bounds on y, game units: [lower, upper]"},
        {"arena/wallThickness", SCENE_MEMBER(wallThickness), 220, {{1, 1000}}, "thickness of the walls outside the bounds, game units"},
        {"arena/wallColor", SCENE_MEMBER(wallColor), {0.55, 0.6, 0.7, 1}, {}, "tint of the walls"},
        {"arena/wallColorDark", SCENE_MEMBER(wallColorDark), {0.2, 0.22, 0.29, 1}, {}, "tint of the walls in dark mode"},
        {"arena/gridSpacing", SCENE_MEMBER(gridSpacing), 10, {{0, 1000}}, "floor grid line spacing, game units; 0 = no grid"},
        {"arena/gridColorLight", SCENE_MEMBER(gridColorLight), {0.8, 0.84, 0.9, 0.55}, {}, "floor grid colour in light mode"},
        {"arena/gridColorDark", SCENE_MEMBER(gridColorDark), {0.22, 0.25, 0.32, 0.6}, {}, "floor grid colour in dark mode"},

        {"camera/followSpeed", SCENE_MEMBER(followSpeed), 6, {{0, 1000}}, "share of its gap to the local cell the camera closes, per second"},
        {"camera/matchStartSize", SCENE_MEMBER(cameraStartSize), 15, {{1, 10000}}, "half the visible height when a match starts, game units"},
        {"camera/zoomBaseSize", SCENE_MEMBER(cameraBaseSize), 37, {{1, 10000}}, "half the visible height the local cell's mass 0 asks for, game units"},
        {"camera/zoomMassDivisor", SCENE_MEMBER(cameraMassDivisor), 50, {{0.001, 1e7}}, "mass per game unit of half-height the view gains (less 0.006 per mass)"},
        {"camera/lightModeCameraColor", SCENE_MEMBER(lightModeCameraColor), {0.95, 0.96, 0.985, 1}, {}, "background in light mode"},
        {"camera/darkModeCameraColor", SCENE_MEMBER(darkModeCameraColor), {0.09, 0.1, 0.14, 1}, {}, "background in dark mode"},

        {"match/playerCount", SCENE_MEMBER(playerCount), 20, {{1, 5000}}, "cells in the roster, the local cell included"},
        {"match/joinSameServerMaxCount", SCENE_MEMBER(joinSameServerMaxCount), 3, {{0, 1000}}, "joins of one server before its bots are replaced"},
        {"match/startBiggerMass", SCENE_MEMBER(startBiggerMass), 1000, {{0, 1000000}}, "starting mass given by the start-bigger reward"},
        {"match/eatingTolerance", SCENE_MEMBER(eatingTolerance), 0.8, {{0.0001, 10}}, "a cell eats another whose mass is below this share of its own"},
        {"match/showSpinWheelMaxCount", SCENE_MEMBER(showSpinWheelMaxCount), 3, {{0, 1000}}, "returns to the menu after which the spin wheel opens by itself"},
        {"match/tagModeColorCount", SCENE_MEMBER(tagModeColorCount), 4, {{1, 4}}, "tag colours in play"},
        {"match/maxBreakTime", SCENE_MEMBER(maxBreakTime), 0, {{0, 100000}}, "seconds of play between ad breaks; 0 = no breaks"},
        {"match/levelXPValues", SCENE_MEMBER(levelXPValues), {0, 150, 400, 750, 1200, 1800, 2500, 3300, 4200, 5200}, {{0, 1000000000}}, "XP needed for each level, increasing"},
        {"match/ffaModeLeaderboardIDAndroid", SCENE_MEMBER(ffaLeaderboard), "leaderboard_ffa", {}, "leaderboard of the FFA high score"},
        {"match/teamModeLeaderboardIDAndroid", SCENE_MEMBER(teamsLeaderboard), "leaderboard_teams", {}, "leaderboard of the Teams high score"},
        {"match/circlePremiumSkinMaterial", SCENE_MEMBER(circlePremiumSkinMaterial), "glow", {}, "material of a Premium skin's effect in circle form"},
        {"match/ghostPremiumSkinMaterial", SCENE_MEMBER(ghostPremiumSkinMaterial), "glow", {}, "material of a Premium skin's effect in ghost form"},
        {"match/circleSpecialSkinMaterial", SCENE_MEMBER(circleSpecialSkinMaterial), "", {}, "material of a Special skin's effect in circle form; empty = plain blending"},
        {"match/ghostSpecialSkinMaterial", SCENE_MEMBER(ghostSpecialSkinMaterial), "", {}, "material of a Special skin's effect in ghost form; empty = plain blending"},
        {"match/backgroundLight", SCENE_MEMBER(backgroundLight), "background_light", {}, "sprite behind the menu and the mini-map in light mode"},
        {"match/backgroundDark", SCENE_MEMBER(backgroundDark), "background_dark", {}, "sprite behind the menu and the mini-map in dark mode"},

        {"colors/inGameObjectColors", SCENE_MEMBER(palette), {{0.96, 0.26, 0.21, 1}, {0.13, 0.59, 0.95, 1}, {0.3, 0.69, 0.31, 1}, {1, 0.76, 0.03, 1}}, {}, "palette of food, bots and skins"},
        {"colors/teamModeRedColor", SCENE_MEMBER(teamRed), {0.93, 0.25, 0.27, 1}, {}, "red team"},
        {"colors/teamModeBlueColor", SCENE_MEMBER(teamBlue), {0.18, 0.49, 0.95, 1}, {}, "blue team"},
        {"colors/tagModeBlueColor", SCENE_MEMBER(tagBlue), {0.18, 0.49, 0.95, 1}, {}, "blue tag colour"},
        {"colors/tagModeRedColor", SCENE_MEMBER(tagRed), {0.93, 0.25, 0.27, 1}, {}, "red tag colour"},
        {"colors/tagModeGreenColor", SCENE_MEMBER(tagGreen), {0.22, 0.75, 0.36, 1}, {}, "green tag colour"},
        {"colors/tagModePurpleColor", SCENE_MEMBER(tagPurple), {0.62, 0.33, 0.86, 1}, {}, "purple tag colour"},

        {"cell/minMass", SCENE_MEMBER(cell.minMass), 10, {{0, 1000000}}, "starting mass; also divides the camera's zoom rate"},
        {"cell/maxMass", SCENE_MEMBER(cell.maxMass), 4000, {{1, 100000000}}, "mass at which size, zoom, label and boost stop growing"},
        {"cell/sizeMultiplier", SCENE_MEMBER(cell.sizeMultiplier), 500, {{0.001, 1e7}}, "mass per unit of scale"},
        {"cell/startMovementSpeed", SCENE_MEMBER(cell.startMovementSpeed), 72, {{0, 1e5}}, "push at mass 0; cruising speed is push / linearDrag, units per second"},
        {"cell/minMovementSpeed", SCENE_MEMBER(cell.minMovementSpeed), 24, {{0, 1e5}}, "the weakest push, reached at large masses"},
        {"cell/rotationSpeed", SCENE_MEMBER(cell.rotationSpeed), 8, {{0, 1000}}, "how fast a bot's body turns to its heading"},
        {"cell/ghostTime", SCENE_MEMBER(cell.ghostTime), 8, {{0, 1000}}, "seconds of ghost form"},
        {"cell/minGhostTime", SCENE_MEMBER(cell.minGhostTime), 2, {{0, 1000}}, "ghost seconds left when the ghost starts to blink"},
        {"cell/ghostMovementSpeedMultiplier", SCENE_MEMBER(cell.ghostMovementSpeedMultiplier), 1.25, {{0, 100}}, "speed factor of a ghost"},
        {"cell/ghostSlowMovementSpeedMultiplier", SCENE_MEMBER(cell.ghostSlowMovementSpeedMultiplier), 0.45, {{0, 100}}, "speed factor of a slowed ghost"},
        {"cell/maxUnSafeAreaCount", SCENE_MEMBER(cell.maxUnSafeAreaCount), 3, {{0, 1000}}, "penalties outside the safe zone before it kills"},
        {"cell/shieldColor", SCENE_MEMBER(cell.shieldColor), {1, 1, 1, 0.55}, {}, "blink colour of the shield and of a ghost about to end"},
        {"cell/startEyeYScale", SCENE_MEMBER(cell.startEyeYScale), 1, {{0, 100}}, "vertical eye scale a new life starts with"},
        {"cell/defaultPlayerSize", SCENE_MEMBER(cell.defaultPlayerSize), {0.5, 0.5}, {{0.01, 100}}, "scale a new life pops up from"},
        {"cell/bodyMass", SCENE_MEMBER(cell.bodyMass), 1, {{0.001, 1e6}}, "physics mass, the same for every size"},
        {"cell/linearDrag", SCENE_MEMBER(cell.linearDrag), 4, {{0, 1000}}, "damping, per second: sets cruising speed and how a boost fades"},
        {"cell/bodyRadius", SCENE_MEMBER(cell.bodyRadius), 4, {{0.01, 1000}}, "collider radius at scale 1, game units"},
        {"cell/faceSize", SCENE_MEMBER(cell.faceSize), 6.4, {{0.01, 1000}}, "face art across at scale 1, game units"},
        {"cell/trailTime", SCENE_MEMBER(cell.trailTime), 0.35, {{0.01, 100}}, "seconds a boost trail point lives"},
        {"cell/labelFontSize", SCENE_MEMBER(cell.labelFontSize), 300, {{1, 100000}}, "nickname glyph height before the label's own scale"},
        {"cell/bombSpeed", SCENE_MEMBER(cell.bombSpeed), 1.3, {{0.01, 100}}, "how fast a thrown bomb swells, scale per second"},
        {"cell/deathBurstCount", SCENE_MEMBER(cell.deathBurstCount), 28, {{0, 64}}, "particles of a death burst"},
        {"cell/circlePlayerSprite", SCENE_MEMBER(cell.circlePlayerSprite), "cell_circle", {}, "body sprite of the circle form"},
        {"cell/ghostPlayerSprite", SCENE_MEMBER(cell.ghostPlayerSprite), "cell_ghost", {}, "body sprite of the ghost form"},

        {"farm/foodCount", SCENE_MEMBER(farm.foodCount), 1000, {{0, 200000}}, "food pellets in the arena"},
        {"farm/megaFoodCount", SCENE_MEMBER(farm.megaFoodCount), 12, {{0, 10000}}, "mega foods in the arena"},
        {"farm/ghostBonusCount", SCENE_MEMBER(farm.ghostBonusCount), 4, {{0, 1000}}, "ghost bonuses in the arena"},
        {"farm/portalCount", SCENE_MEMBER(farm.portalCount), 3, {{0, 100}}, "portals in the arena"},
        {"farm/ghostBonusRange", SCENE_MEMBER(farm.ghostBonusRange), 60, {{0, 100000}}, "least distance between two ghost bonuses, game units"},
        {"farm/foodSize", SCENE_MEMBER(farm.foodSize), 1.6, {{0.01, 1000}}, "pellet across, game units"},
        {"farm/megaFoodSize", SCENE_MEMBER(farm.megaFoodSize), 4.5, {{0.01, 1000}}, "mega food across, game units"},
        {"farm/ghostBonusSize", SCENE_MEMBER(farm.ghostBonusSize), 6, {{0.01, 1000}}, "ghost bonus across, game units"},
        {"farm/portalSize", SCENE_MEMBER(farm.portalSize), 14, {{0.01, 1000}}, "portal across, game units"},

        {"controls/stickSize", SCENE_MEMBER(controls.stickSize), 320, {{10, 2000}}, "stick across, canvas units (1920 x 1080)"},
        {"controls/knobSize", SCENE_MEMBER(controls.knobSize), 140, {{5, 2000}}, "stick knob across, canvas units"},
        {"controls/buttonSize", SCENE_MEMBER(controls.buttonSize), 230, {{10, 1000}}, "boost and bomb buttons across, canvas units"},
        {"controls/invisible", SCENE_MEMBER(controls.invisible), {0, 0, 0, 0}, {}, "colour of the stick while it is hidden"},
        {"controls/lightModeButtonsBackgroundColor", SCENE_MEMBER(controls.lightBg), {0.15, 0.2, 0.3, 0.35}, {}, "button backgrounds in light mode"},
        {"controls/darkModeButtonsBackgroundColor", SCENE_MEMBER(controls.darkBg), {0.85, 0.9, 1, 0.25}, {}, "button backgrounds in dark mode"},
        {"controls/lightModeButtonsImageColor", SCENE_MEMBER(controls.lightImg), {1, 1, 1, 0.95}, {}, "button icons in light mode"},
        {"controls/darkModeButtonsImageColor", SCENE_MEMBER(controls.darkImg), {1, 1, 1, 0.85}, {}, "button icons in dark mode"},

        {"battleRoyale/safeAreaStages", SCENE_MEMBER(battleRoyale.safeAreaStages), {{40, 0.13, 0.13}, {30, 0.09, 0.09}, {25, 0.05, 0.05}, {20, 0.02, 0.02}, {15, 0, 0}}, {{0, 0.18}}, "zone stages: [seconds of waiting, pivot scale x, pivot scale y]"},
        {"battleRoyale/safeAreaMoveSpeed", SCENE_MEMBER(battleRoyale.safeAreaMoveSpeed), 0.004, {{0.0001, 10}}, "zone shrink speed, pivot scale units per second"},
        {"battleRoyale/nextSafeAreaEdgeWidth", SCENE_MEMBER(battleRoyale.nextSafeAreaEdgeWidth), 1.2, {{0.01, 100}}, "outline of the next zone in the arena, game units"},
        {"battleRoyale/unSafeAreaColor", SCENE_MEMBER(battleRoyale.unSafeAreaColor), {0.9, 0.15, 0.2, 0.22}, {}, "tint of the ground outside the zone"},
        {"battleRoyale/nextSafeAreaColor", SCENE_MEMBER(battleRoyale.nextSafeAreaColor), {1, 1, 1, 0.8}, {}, "outline of the next zone"},
        {"battleRoyale/unSafeAreaMapColor", SCENE_MEMBER(battleRoyale.unSafeAreaMapColor), {0.9, 0.15, 0.2, 0.45}, {}, "ground outside the zone on the mini-map"},
        {"battleRoyale/nextSafeAreaMapColor", SCENE_MEMBER(battleRoyale.nextSafeAreaMapColor), {1, 1, 1, 0.95}, {}, "outline of the next zone on the mini-map"},
        {"battleRoyale/markerColor", SCENE_MEMBER(battleRoyale.markerColor), {0.25, 0.9, 0.35, 1}, {}, "the local cell's marker on the mini-map"},
        {"battleRoyale/mapSize", SCENE_MEMBER(battleRoyale.mapSize), 300, {{50, 1000}}, "mini-map across, canvas units"},

        {"hud/scoreBoardTextFormat", SCENE_MEMBER(hud.scoreBoardTextFormat), "{0}. {1}  {2}", {}, "a scoreboard line: {0} rank, {1} nickname, {2} mass"},
        {"hud/scoreBarCount", SCENE_MEMBER(hud.scoreBarCount), 6, {{2, 12}}, "scoreboard bars; the last shows the local cell's rank"},
        {"hud/scoreFontSize", SCENE_MEMBER(hud.scoreFontSize), 64, {{8, 300}}, "the local cell's score, canvas units"},
        {"hud/barFontSize", SCENE_MEMBER(hud.barFontSize), 30, {{8, 200}}, "scoreboard lines, canvas units"},
        {"hud/bannerFontSize", SCENE_MEMBER(hud.bannerFontSize), 40, {{8, 200}}, "notices, canvas units"},
        {"hud/minTextPixels", SCENE_MEMBER(hud.minTextPixels), 12, {{6, 40}}, "the smallest text on screen, pixels"},
        {"hud/smallestFontSize", SCENE_MEMBER(hud.smallestFontSize), 24, {{8, 100}}, "the interface's smallest text after shrinking to fit, canvas units"},
        {"hud/scoreBoardRedColor", SCENE_MEMBER(hud.scoreBoardRedColor), {0.9, 0.25, 0.28, 0.85}, {}, "red team and tag bars, the shrinking-zone notice"},
        {"hud/scoreBoardBlueColor", SCENE_MEMBER(hud.scoreBoardBlueColor), {0.18, 0.47, 0.92, 0.85}, {}, "blue team and tag bars"},
        {"hud/scoreBoardGreenColor", SCENE_MEMBER(hud.scoreBoardGreenColor), {0.2, 0.7, 0.34, 0.85}, {}, "green tag bar"},
        {"hud/scoreBoardPurpleColor", SCENE_MEMBER(hud.scoreBoardPurpleColor), {0.58, 0.32, 0.84, 0.85}, {}, "purple tag bar"},
        {"hud/lightModePanelColor", SCENE_MEMBER(hud.lightModePanelColor), {0.26, 0.31, 0.42, 0.62}, {}, "neutral bars, banner and panels in light mode"},
        {"hud/darkModePanelColor", SCENE_MEMBER(hud.darkModePanelColor), {0.04, 0.05, 0.08, 0.72}, {}, "neutral bars, banner and panels in dark mode"},
        {"hud/lightModeBattleRoyalePanelColor", SCENE_MEMBER(hud.lightModeBattleRoyalePanelColor), {0.2, 0.24, 0.34, 0.7}, {}, "mini-map frame and alive count in light mode"},
        {"hud/localTextColor", SCENE_MEMBER(hud.localTextColor), {0.45, 1, 0.45, 1}, {}, "the local cell's scoreboard line"},
        {"hud/botTextColor", SCENE_MEMBER(hud.botTextColor), {1, 1, 1, 1}, {}, "the other scoreboard lines"},

        {"hud/panelCardColor", SCENE_MEMBER(hud.panelCardColor), {0.12, 0.14, 0.2, 0.94}, {}, "cards of the match panels"},
        {"hud/panelTextColor", SCENE_MEMBER(hud.panelTextColor), {1, 1, 1, 1}, {}, "values and questions on the cards"},
        {"hud/panelLabelColor", SCENE_MEMBER(hud.panelLabelColor), {0.74, 0.79, 0.9, 1}, {}, "labels on the cards"},
        {"hud/panelAccentColor", SCENE_MEMBER(hud.panelAccentColor), {1, 0.8, 0.22, 1}, {}, "titles, the new-record label, the break ring"},
        {"hud/xpBarBackColor", SCENE_MEMBER(hud.xpBarBackColor), {0.25, 0.28, 0.37, 1}, {}, "the empty part of the XP bar"},
        {"hud/xpBarFillColor", SCENE_MEMBER(hud.xpBarFillColor), {0.35, 0.85, 0.45, 1}, {}, "the filled part of the XP bar"},
        {"hud/menuButtonColor", SCENE_MEMBER(hud.menuButtonColor), {0.24, 0.5, 0.95, 1}, {}, "buttons that go back or say no"},
        {"hud/continueButtonColor", SCENE_MEMBER(hud.continueButtonColor), {0.13, 0.6, 0.3, 1}, {}, "buttons that go on playing"},
        {"hud/leaveButtonColor", SCENE_MEMBER(hud.leaveButtonColor), {0.88, 0.28, 0.3, 1}, {}, "the button that leaves a match"},
        {"hud/dimColor", SCENE_MEMBER(hud.dimColor), {0, 0, 0, 0.45}, {}, "over the arena behind an open panel"},
        {"hud/panelRibbonColor", SCENE_MEMBER(hud.panelRibbonColor), {0.16, 0.36, 0.78, 1}, {}, "the title ribbon of the end and pause cards"},
        {"hud/levelBadgeColor", SCENE_MEMBER(hud.levelBadgeColor), {1, 0.72, 0.1, 1}, {}, "the level badge of the end card"},

        {"menu/gameModeButtonActivatedColor", SCENE_MEMBER(menu.gameModeButtonActivatedColor), {1, 0.62, 0.1, 1}, {}, "the chosen game mode's button"},
        {"menu/gameModeButtonDeactivatedColor", SCENE_MEMBER(menu.gameModeButtonDeactivatedColor), {0.33, 0.42, 0.62, 1}, {}, "the other game mode buttons"},
        {"menu/activatedButtonColor", SCENE_MEMBER(menu.activatedButtonColor), {0.22, 0.76, 0.42, 1}, {}, "a chosen setting: button layout, dark mode on"},
        {"menu/deactivatedButtonColor", SCENE_MEMBER(menu.deactivatedButtonColor), {0.6, 0.65, 0.74, 1}, {}, "a setting not chosen"},
        {"menu/lightModeTextColor", SCENE_MEMBER(menu.lightModeTextColor), {1, 0.83, 0.2, 1}, {}, "title, mode label, loading and connecting texts in light mode"},
        {"menu/darkModeTextColor", SCENE_MEMBER(menu.darkModeTextColor), {1, 1, 1, 1}, {}, "the same texts in dark mode"},
        {"menu/textOutlineColor", SCENE_MEMBER(menu.textOutlineColor), {0.12, 0.16, 0.38, 1}, {}, "outline of those texts"},
        {"menu/lightModeHeaderTextOutlineValue", SCENE_MEMBER(menu.lightModeHeaderTextOutlineValue), 7, {{0, 50}}, "outline of the title and mode label in light mode, canvas units"},
        {"menu/darkModeHeaderTextOutlineValue", SCENE_MEMBER(menu.darkModeHeaderTextOutlineValue), 5, {{0, 50}}, "the same in dark mode"},
        {"menu/lightModeLoadingTextOutlineValue", SCENE_MEMBER(menu.lightModeLoadingTextOutlineValue), 4, {{0, 50}}, "outline of the loading and connecting texts in light mode"},
        {"menu/darkModeLoadingTextOutlineValue", SCENE_MEMBER(menu.darkModeLoadingTextOutlineValue), 3, {{0, 50}}, "the same in dark mode"},
        {"menu/headerFont", SCENE_MEMBER(menu.headerFont), "Comfortaa:bold", {}, "font of the title; empty = the default font"},
        {"menu/headerFontSize", SCENE_MEMBER(menu.headerFontSize), 170, {{20, 400}}, "title size, canvas units"},
        {"menu/nicknameCharacterLimit", SCENE_MEMBER(menu.nicknameCharacterLimit), 16, {{1, 64}}, "longest nickname, in characters (code points)"},
        {"menu/playButtonColor", SCENE_MEMBER(menu.playButtonColor), {0.18, 0.78, 0.34, 1}, {}, "the play button"},
        {"menu/sideButtonColor", SCENE_MEMBER(menu.sideButtonColor), {0.25, 0.5, 0.95, 1}, {}, "settings, leaderboard and the notice's button"},
        {"menu/startBiggerColor", SCENE_MEMBER(menu.startBiggerColor), {0.6, 0.35, 0.95, 1}, {}, "the start-bigger offer"},
        {"menu/closeButtonColor", SCENE_MEMBER(menu.closeButtonColor), {0.93, 0.3, 0.33, 1}, {}, "a panel's close button"},
        {"menu/buttonTextColor", SCENE_MEMBER(menu.buttonTextColor), {1, 1, 1, 1}, {}, "labels on buttons, coins and level"},
        {"menu/pillColor", SCENE_MEMBER(menu.pillColor), {0.1, 0.13, 0.25, 0.6}, {}, "behind the coins and the level bar"},
        {"menu/darkModePillColor", SCENE_MEMBER(menu.darkModePillColor), {0.25, 0.3, 0.46, 0.95}, {}, "the same pills in dark mode"},
        {"menu/xpFillColor", SCENE_MEMBER(menu.xpFillColor), {0.3, 0.85, 1, 1}, {}, "the level bar's fill"},
        {"menu/fieldColor", SCENE_MEMBER(menu.fieldColor), {1, 1, 1, 0.95}, {}, "the nickname field"},
        {"menu/fieldTextColor", SCENE_MEMBER(menu.fieldTextColor), {0.1, 0.12, 0.22, 1}, {}, "the nickname and its caret"},
        {"menu/blackPanelColor", SCENE_MEMBER(menu.blackPanelColor), {0.02, 0.03, 0.08, 0.62}, {}, "the backdrop behind an open panel"},
        {"menu/lightModePanelColor", SCENE_MEMBER(menu.lightModePanelColor), {1, 1, 1, 1}, {}, "settings and notice panels in light mode"},
        {"menu/darkModePanelColor", SCENE_MEMBER(menu.darkModePanelColor), {0.15, 0.17, 0.24, 1}, {}, "the same panels in dark mode"},
        {"menu/lightModePanelTextColor", SCENE_MEMBER(menu.lightModePanelTextColor), {0.14, 0.17, 0.3, 1}, {}, "texts on those panels in light mode"},
        {"menu/darkModePanelTextColor", SCENE_MEMBER(menu.darkModePanelTextColor), {0.93, 0.95, 1, 1}, {}, "texts on those panels in dark mode"},
        {"menu/lightModeVeilColor", SCENE_MEMBER(menu.lightModeVeilColor), {1, 1, 1, 1}, {}, "the veil that softens the floor behind the menu, light mode"},
        {"menu/darkModeVeilColor", SCENE_MEMBER(menu.darkModeVeilColor), {0.05, 0.06, 0.1, 1}, {}, "the same veil in dark mode"},
        {"menu/flagSpritePrefix", SCENE_MEMBER(menu.flagSpritePrefix), "flag_", {}, "flag sprites are this and the language name (flag_Turkish)"},
        {"menu/tutorialClips", SCENE_MEMBER(menu.tutorialClips), json::array({"steer", "boost", "bomb", "pause"}), {}, "the tutorial's clips, one page each: steer, boost, bomb or pause, played live"},
        {"menu/tutorialCaptions", SCENE_MEMBER(menu.tutorialCaptions), json::array({"Steer to eat food and grow", "Boost to catch smaller cells", "Drop bombs to slow enemy ghosts", "Press Esc to pause or go back"}), {}, "caption phrase of each tutorial clip, in the same order"},
        {"menu/tutorialClipSeed", SCENE_MEMBER(menu.tutorialClipSeed), 7, {{0, 2147483647}}, "lays out the tutorial clips' food; the same seed plays the same clips"},
        {"menu/tutorialClipViewSize", SCENE_MEMBER(menu.tutorialClipViewSize), 14, {{4, 60}}, "world units a tutorial clip shows above and below its centre"},
        {"menu/videoAdsAvailableColor", SCENE_MEMBER(menu.videoAdsAvailableColor), {0.2, 0.78, 0.35, 1}, {}, "a rewarded-ad button while an ad is ready"},
        {"menu/videoAdsNotAvailableColor", SCENE_MEMBER(menu.videoAdsNotAvailableColor), {0.62, 0.65, 0.72, 1}, {}, "a rewarded-ad button while none is"},
        {"menu/freeCoinButtonColor", SCENE_MEMBER(menu.freeCoinButtonColor), {1, 0.7, 0.15, 1}, {}, "the menu's free-coins button"},

        {"freeCoins/gamesListBaseUrl", SCENE_MEMBER(freeCoins.gamesListBaseUrl), "", {}, "secure (https) address the games list MyGames.json lies under, ending in /; empty = no list, and no download"},
        {"freeCoins/freeCoinPanelItemCountOnView", SCENE_MEMBER(freeCoins.freeCoinPanelItemCountOnView), 3, {{1, 6}}, "cards per page of the free-coin panel"},
        {"freeCoins/videoAdsPrice", SCENE_MEMBER(freeCoins.videoAdsPrice), 100, {{0, 1000000}}, "coins shown on the free-coin panel's video card"},
        {"freeCoins/videoAdsSprite", SCENE_MEMBER(freeCoins.videoAdsSprite), "icon_video", {}, "icon of the video card"},

        {"online/roomsListUrl", SCENE_MEMBER(online.roomsListUrl), "", {}, "secure (https) address of a JSON list of servers whose rooms the online panel shows; empty = none"},
        {"online/discoveryPort", SCENE_MEMBER(online.discoveryPort), 24642, {{1, 65535}}, "UDP port the local network's servers answer room queries on"},
        {"online/searchSeconds", SCENE_MEMBER(online.searchSeconds), 1.5, {{0.2, 10}}, "seconds the online panel listens for rooms after a search"},
        {"online/joinTimeoutSeconds", SCENE_MEMBER(online.joinTimeoutSeconds), 5, {{1, 30}}, "seconds a join waits for the server's welcome before giving up"},

        {"shop/skinsPanelItemCountOnView", SCENE_MEMBER(shop.skinsPanelItemCountOnView), 4, {{1, 8}}, "skin cards per page"},
        {"shop/fontsPanelItemCountOnView", SCENE_MEMBER(shop.fontsPanelItemCountOnView), 4, {{1, 8}}, "font cards per page"},
        {"shop/usedSkinTypeButtonColor", SCENE_MEMBER(shop.usedSkinTypeButtonColor), {1, 0.62, 0.1, 1}, {}, "the tab of the kind shown"},
        {"shop/unUsedSkinTypeButtonColor", SCENE_MEMBER(shop.unUsedSkinTypeButtonColor), {0.33, 0.42, 0.62, 1}, {}, "the other kind tabs"},
        {"shop/buyDefaultColor", SCENE_MEMBER(shop.buyDefaultColor), {0.2, 0.78, 0.35, 1}, {}, "a card's buy button"},
        {"shop/buyErrorColor", SCENE_MEMBER(shop.buyErrorColor), {0.93, 0.3, 0.33, 1}, {}, "the buy button during a purchase error"},
        {"shop/skinVideoAdsTextFormat", SCENE_MEMBER(shop.skinVideoAdsTextFormat), "{0}/{1}", {}, "ad progress of a skin sold for videos: {0} watched, {1} needed"},
        {"shop/fontSample", SCENE_MEMBER(shop.fontSample), "Gleam.io", {}, "the sample text a font card shows in its font"},
        {"shop/cardColor", SCENE_MEMBER(shop.cardColor), {0.25, 0.5, 0.95, 1}, {}, "tint of a card; its alpha shows whether it is in use"},
        {"shop/levelLockColor", SCENE_MEMBER(shop.levelLockColor), {0.1, 0.12, 0.22, 0.85}, {}, "the level badge of a locked card"},
        {"shop/progressFillColor", SCENE_MEMBER(shop.progressFillColor), {1, 0.8, 0.2, 1}, {}, "the ad progress bar's fill"},

        {"rewards/dailyBonusPrices", SCENE_MEMBER(rewards.dailyBonusPrices), {100, 150, 250, 400, 600, 850, 1200}, {{0, 1000000}}, "coins of each day card of the daily bonus, in day order; one to thirty days"},
        {"rewards/dailyBonusCardColor", SCENE_MEMBER(rewards.dailyBonusCardColor), {1, 0.72, 0.2, 1}, {}, "a day card; the days not offered now show it faded"},
        {"rewards/spinWheelSectorColors", SCENE_MEMBER(rewards.spinWheelSectorColors), {{0.26, 0.55, 0.98, 1}, {1, 0.7, 0.12, 1}, {0.93, 0.27, 0.36, 1}, {0.55, 0.33, 0.93, 1}, {0.2, 0.76, 0.42, 1}}, {}, "the wheel's sectors clockwise from 342 degrees: 1500 XP, 3500 coins, jackpot, 3000 XP, 1500 coins"},

        {"links/androidURL", SCENE_MEMBER(links.androidURL), "", {}, "the game's store page; empty = none"},
        {"links/androidLarkwellURL", SCENE_MEMBER(links.androidLarkwellURL), "", {}, "the maker's page of games; empty = none"},
        {"links/facebookUrl", SCENE_MEMBER(links.facebookUrl), "", {}, "social page; empty = none"},
        {"links/instagramUrl", SCENE_MEMBER(links.instagramUrl), "", {}, "social page; empty = none"},
        {"links/youtubeURL", SCENE_MEMBER(links.youtubeURL), "", {}, "video channel; empty = none"},
        {"links/googlePlayStoreUrl", SCENE_MEMBER(links.googlePlayStoreUrl), "", {}, "store page the rating request opens; empty = none"},
        {"links/privacyURL", SCENE_MEMBER(links.privacyURL), "legal/privacy.html", {}, "privacy policy: an address, or a page under the asset folder; empty = none"},
        {"links/termsURL", SCENE_MEMBER(links.termsURL), "legal/terms.html", {}, "terms of use: an address, or a page under the asset folder; empty = none"},

        {"ads/admobInterstitialAndroidAdUnitID", SCENE_MEMBER(ads.interstitialUnit), "house-interstitial", {}, "ad unit of the interstitials"},
        {"ads/admobRewardedVideoAndroidAdUnitID", SCENE_MEMBER(ads.rewardedUnit), "house-rewarded", {}, "ad unit of the rewarded videos"},
        {"ads/adsShowRange", SCENE_MEMBER(ads.adsShowRange), 3, {{0, 1000}}, "matches under 30 s per end-of-match interstitial"},
        {"ads/isShowLog", SCENE_MEMBER(ads.isShowLog), false, {}, "write the ad flow to the log"},

        {"adNetwork/initializationDelay", SCENE_MEMBER(adNetwork.initializationDelay), 0.3, {{0, 60}}, "seconds until the ad network is up"},
        {"adNetwork/loadDelay", SCENE_MEMBER(adNetwork.loadDelay), 1.5, {{0, 600}}, "seconds an ad takes to load"},
        {"adNetwork/fillRate", SCENE_MEMBER(adNetwork.fillRate), 0.9, {{0, 1}}, "share of loads that get an ad"},
        {"adNetwork/adapters", SCENE_MEMBER(adNetwork.adapters), json::array({"AppLovin", "UnityAds", "ironSource", "MetaAudienceNetwork"}), {}, "mediation adapters the network reports"},
        {"adNetwork/adaptersNotReady", SCENE_MEMBER(adNetwork.adaptersNotReady), json::array({"MetaAudienceNetwork"}), {}, "adapters reported as not ready (names from adapters)"},
        {"adNetwork/interstitialLength", SCENE_MEMBER(adNetwork.interstitialLength), 8, {{0, 600}}, "seconds an interstitial plays"},
        {"adNetwork/interstitialCloseAfter", SCENE_MEMBER(adNetwork.interstitialCloseAfter), 5, {{0, 600}}, "seconds before an interstitial's close button shows"},
        {"adNetwork/rewardedLength", SCENE_MEMBER(adNetwork.rewardedLength), 15, {{0, 600}}, "seconds a rewarded video plays; it pays at its end"},
        {"adNetwork/rewardedSkipAfter", SCENE_MEMBER(adNetwork.rewardedSkipAfter), 5, {{0, 600}}, "seconds before a rewarded video may be skipped, for no reward"},

        {"services/consentHost", SCENE_MEMBER(services.consentHost), "", {}, "https address of the ad network's consent configuration (its path is fixed); empty = no consent check"},
        {"services/consentTimeout", SCENE_MEMBER(services.consentTimeout), 10, {{0.1, 120}}, "seconds the consent check may take"},
        {"services/appBackendStatus", SCENE_MEMBER(services.appBackendStatus), "Available", {}, "answer of the backend's dependency check (Available, UnavailableOther, ...)"},
        {"services/socialInitFails", SCENE_MEMBER(services.socialInitFails), false, {}, "the social SDK fails to initialise"},
        {"services/pushAppId", SCENE_MEMBER(services.pushAppId), "5b0e3c1a-7d42-4f8e-9a16-2c4d8e6f0b31", {}, "application id the push service starts with"},
        {"services/signInFails", SCENE_MEMBER(services.signInFails), false, {}, "the game-services sign-in fails"},
        {"services/profileName", SCENE_MEMBER(services.profileName), "", {}, "name of the local game-services profile; empty = the account's name"},
        {"services/reviewRequestError", SCENE_MEMBER(services.reviewRequestError), "", {}, "error the review request reports; empty = it succeeds"},
        {"services/reviewLaunchError", SCENE_MEMBER(services.reviewLaunchError), "", {}, "error the review launch reports; empty = the dialog shows"},
        {"services/reviewRequestDelay", SCENE_MEMBER(services.reviewRequestDelay), 0.5, {{0, 60}}, "seconds until a review request answers"},
        {"services/reviewAutoClose", SCENE_MEMBER(services.reviewAutoClose), 2, {{0, 600}}, "headless: seconds until the review dialog is closed with Not now (a window waits for the player)"},

        {"sound/voices", SCENE_MEMBER(sound.voices), 16, {{1, 64}}, "effects that sound at once; a new one takes the quietest's place"},
        {"sound/crossfadeSeconds", SCENE_MEMBER(sound.crossfadeSeconds), 1.5, {{0, 10}}, "seconds of the crossfade between the menu's and the match's music"},
        {"sound/duckLevel", SCENE_MEMBER(sound.duckLevel), 0.25, {{0, 1}}, "share of its volume the music keeps under an ad"},
        {"sound/duckSeconds", SCENE_MEMBER(sound.duckSeconds), 0.4, {{0, 10}}, "seconds the music takes to duck under an ad and to come back"},
        {"sound/hearingScreens", SCENE_MEMBER(sound.hearingScreens), 2.5, {{0.1, 100}}, "distance, in half view heights, at which a sound in the arena falls silent"},
        {"sound/fullScreens", SCENE_MEMBER(sound.fullScreens), 1, {{0, 100}}, "distance, in half view heights, within which a sound plays at full volume"},
        {"sound/panWidth", SCENE_MEMBER(sound.panWidth), 0.8, {{0, 1}}, "pan of a sound at the edge of the view (1 = all in one ear)"},
        {"sound/foodInterval", SCENE_MEMBER(sound.foodInterval), 0.07, {{0, 10}}, "seconds at least between two food sounds"},
        {"sound/foodPitchLow", SCENE_MEMBER(sound.foodPitchLow), 0.7, {{0.1, 4}}, "pitch of the food sound for the biggest cells"},
        {"sound/foodPitchHigh", SCENE_MEMBER(sound.foodPitchHigh), 1.3, {{0.1, 4}}, "pitch of the food sound for a new cell"},
        {"sound/foodPitchMass", SCENE_MEMBER(sound.foodPitchMass), 4000, {{1, 10000000}}, "mass at which the food sound reaches its lowest pitch"},
        {"sound/effectsVolume", SCENE_MEMBER(sound.effectsVolume), 80, {{0, 100}}, "effects volume of a fresh install, per cent"},
        {"sound/musicVolume", SCENE_MEMBER(sound.musicVolume), 60, {{0, 100}}, "music volume of a fresh install, per cent"},
    };
    // The constructor and Load both walk the rows in this order, so a row must not count on one
    // below it having been read. Rules that compare two values therefore stand in Load, after the
    // whole walk.
    return values;
}

namespace {
// The declared defaults as a scene document, so that they pass the very checks a file passes.
const json& DefaultsDocument() {
    // The lambda runs once, on the first call, and its result is kept. Indexing a json object with
    // a new key adds it, so a section comes into being with its first row and later rows join it.
    // Two rows with the same path would leave only the later default here, and both members would
    // then be read from it.
    static const json doc = [] {
        json d = json::object();
        for (const SceneValue& v : SceneConfig::Describe()) d[v.Section()][v.Key()] = v.byDefault;
        return d;
    }();
    // Handing out a reference lets every new SceneConfig read the one stored document instead of
    // building it from the table again.
    return doc;
}
}

// Sets the members through the same Read that Load uses, so a default has one home, the table, and
// changing it there is enough. Each construction walks all the rows, so making a config costs far
// more than setting plain members. The layer table and the collision matrix have no rows, so this
// walk does not touch them; Load fills them.
SceneConfig::SceneConfig() {
    // The text stands where Load passes the file's path, so the source is named as the declared
    // defaults and not as a file on disk.
    const JsonReader defaults("declared scene defaults", DefaultsDocument());
    for (const SceneValue& v : Describe()) v.Read(defaults, *this);
}

// Gives the number of a named layer, or 0 when the name is not in the table. Since 0 is also a
// number a layer may have, a caller cannot tell an unknown name from the layer numbered 0. Load
// refuses a file that lacks any of the ten names it lists, so for those the fallback does not come
// into play on a loaded config.
int SceneConfig::Layer(const std::string& name) const {
    // Looked up with find because the method is const and because indexing the map would add the
    // missing name as a new layer.
    auto it = layers.find(name);
    return it == layers.end() ? 0 : it->second;
}

namespace {
// Finds a row's range by its full path, section and key together, with a plain walk over the
// table. That is cheap enough for SizeFor, which asks a handful of times per call, but not meant
// for work done every frame. The reference points into the static table, so the caller may keep
// it.
const SceneValue::Range& DeclaredRange(std::string_view path) {
    for (const SceneValue& v : SceneConfig::Describe())
        if (v.path == path && v.range) return *v.range;
    // Reached for a misspelt path and also for a row that exists but declares no range. Both are
    // mistakes in the program and not in a data file, hence std::logic_error and not the DataError
    // that a bad file gives.
    throw std::logic_error("no declared range for " + std::string(path));
}

// A computed count brought into the range its value declares (NaN counts as the lowest).
int32_t Clamped(double v, std::string_view path) {
    // Reads the same limits that the file's values are held to, so a computed count and a loaded
    // one obey one range.
    const SceneValue::Range& r = DeclaredRange(path);
    // The test is written as a negation on purpose. Every comparison with NaN is false, so NaN
    // lands here and becomes the lowest value; with v < r.lo it would slip past, come through
    // std::min unchanged and reach an integer cast whose result is undefined.
    if (!(v >= r.lo)) return static_cast<int32_t>(r.lo);
    // The upper limit is applied while the value is still a double, because casting a double too
    // large for int32_t is undefined. Infinity becomes r.hi. The cast drops any fraction, and r.hi
    // itself must fit int32_t; the largest limit asked for here is 200000, that of farm/foodCount.
    return static_cast<int32_t>(std::min(v, r.hi));
}
}

// Resizes the arena so that cells and pellets lie no denser than the scene has them. Area grows
// with the count, so the side grows with its square root. From the defaults (side 440, 20 cells,
// 1000 pellets), SizeFor(80, 1000) gives a cell side of 440 * sqrt(4) = 880 and a pellet side of
// 440, so the bounds become -440 to 440. The sides double and the area is fourfold: 12 mega foods
// become 48 and 4 ghost bonuses 16. The x range must have a width above zero, which Load ensures.
void SceneConfig::SizeFor(int bots, int food) {
    // In double and clamped to the declared ranges: whatever is asked for, the sizes fit their
    // types and give a scene the game can run.
    const double baseSide = static_cast<double>(areaRangeX[1]) - areaRangeX[0];
    // A negative request counts as 0 and gives a side of 0, which the base side then outweighs.
    // The divisor is turned into a double so that 30 cells over 20 give 1.5 and not 1.
    const double cellsSide = baseSide * std::sqrt(std::max(0, bots) / static_cast<double>(std::max(1, playerCount)));
    // The declared range lets a scene have 0 pellets, so the divisor is raised to at least 1 to
    // avoid dividing by zero. In such a scene each wanted pellet counts in full: 100 of them ask
    // for a side sqrt(100) = 10 times as long.
    const double foodSide = baseSide * std::sqrt(std::max(0, food) / static_cast<double>(std::max(1, farm.foodCount)));
    // The bounds will be -h and h, so h must fit the declared range on both sides of zero. The
    // lower limit is negated to make it a distance, and the nearer of the two wins: with -100000
    // and 100000 that is 100000.
    const double widest = std::min(-DeclaredRange("arena/areaRangeX").lo, DeclaredRange("arena/areaRangeX").hi);
    // The largest of the three sides decides, so the cells and the pellets both get their room.
    // With the base side among them the arena can grow but not shrink: a request for fewer cells
    // than the scene has keeps the size it has.
    const double half = std::min(std::max({baseSide, cellsSide, foodSide}) * 0.5, widest);
    // Bounds are whole numbers, and cutting off the fraction alone could make the arena smaller
    // than it was. A range of -13 to 14 has a side of 27 and a half of 13.5; cut to 13 it would
    // give 26, a width that Load refuses. Rounding the base half up gives 14 and a side of 28.
    // Both terms are held to the widest half before they are cast.
    const int32_t h = std::max(static_cast<int32_t>(half), static_cast<int32_t>(std::ceil(std::min(baseSide * 0.5, widest))));
    // The new arena is a square centred on zero. It takes its size from the x range alone, so the
    // earlier y range has no say, and an off-centre range such as 0 to 440 becomes -220 to 220.
    areaRangeX = {-h, h};
    areaRangeY = {-h, h};
    // Worked out from h, after the rounding, so the counts below match the arena as it will be and
    // not the side that was asked for.
    const double grow = 2.0 * h / baseSide;
    // Mega foods and ghost bonuses follow the area, hence the factor squared, and round down. With
    // 30 cells over the default 20 the side asked for is 538.9, h is 269 and the factor is 538 /
    // 440 = 1.2227, squared 1.495. Then 12 mega foods become 17.94, so 17, and 4 ghost bonuses
    // become 5.98, so 5. The portal count is not scaled.
    farm.megaFoodCount = Clamped(std::floor(farm.megaFoodCount * grow * grow), "farm/megaFoodCount");
    farm.ghostBonusCount = Clamped(std::floor(farm.ghostBonusCount * grow * grow), "farm/ghostBonusCount");
    // The two requested counts are stored last because the old ones are the divisors for the sides
    // above; stored earlier, each ratio would come out as about 1 and the arena would not grow.
    // The clamp gives at least 1 cell and at most 5000.
    playerCount = Clamped(bots, "match/playerCount");
    // Unlike the cells, pellets may go down to 0. Because the stored counts and bounds are the
    // base of the next call, a second SizeFor scales from the first one's result and does not go
    // back to the scene's own size.
    farm.foodCount = Clamped(food, "farm/foodCount");
}

// Reads a scene file and returns it only when every check has passed. The order matters: first the
// rows, each against its own range, then the layers, then the collision pairs that use the layer
// names, then the rules between values. Each Fail names the section and key at fault and ends the
// load, so the code after a check relies on what it tested. The clip check may be empty, in which
// case the clip names are not tested.
SceneConfig SceneConfig::Load(const std::string& path, const ClipNameCheck& isTutorialClip) {
    json doc = JsonReader::Load(path);
    JsonReader root(path, doc);
    SceneConfig c;
    // Runs before every rule below, so those can take each value as read and within its own range,
    // and need only look at how values fit together.
    for (const SceneValue& v : Describe()) v.Read(root, c);

    // Rules between values, and the layer tables, which are read by name.
    JsonReader ph = root.Child("physics");
    // Layer names are data and not rows of the table, so the names are taken as they stand in the
    // file. Names beyond the required ten are welcome, and two names may share a number; they then
    // share one row of the collision matrix.
    JsonReader layers = ph.Child("layers");
    // The loop below would also run over a JSON array, taking the positions 0, 1, 2 as layer
    // names, so the kind is tested first.
    if (!layers.node().is_object()) ph.Fail("layers", "expected an object of layer numbers");
    // The limits 0 and 31 come from the collision matrix: a layer's number picks a row and also a
    // bit in a 32-bit mask. A number of 32 would make the shift below undefined.
    for (auto& [name, v] : layers.node().items()) c.layers[name] = layers.Int(name, 0, 31);
    // These names must be there because Layer answers 0 for an unknown one. Without this check a
    // missing entry would quietly put its objects on layer 0 instead of stopping the load. Code
    // that looks up a new layer by name should have that name added here.
    for (const char* needed : {"Player", "Food", "MegaFood", "GhostBonus", "Bomb", "Wall", "Portal", "UnSafeArea", "SafeArea", "Probe"})
        if (!c.layers.count(needed)) layers.Fail(needed, "missing layer");
    // Starts with no layer touching any other. Only pairs listed under collide set bits, so a pair
    // left out of the file does not collide.
    c.physics.collisionMatrix.fill(0u);
    JsonReader pairs = ph.Child("collide");
    // Goes by position so that a bad entry can be reported by its index, counted from 0: the
    // second pair is named as 1.
    for (size_t i = 0; i < pairs.Size(); ++i) {
        const auto& p = pairs.node()[i];
        // The order of the tests matters. The size is checked before the elements are touched,
        // since indexing a const JSON array past its end is undefined, and the string tests come
        // before the get calls below, which throw a JSON type error on another kind.
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
            pairs.Fail(std::to_string(i), "expected a pair of layer names");
        // Both names are looked up with count before they are used as keys. Indexing the map with
        // a misspelt name would add it as a new layer with number 0, and the pair would then set
        // the wrong bits.
        for (int k = 0; k < 2; ++k)
            if (!c.layers.count(p[k].get<std::string>()))
                pairs.Fail(std::to_string(i), "unknown layer '" + p[k].get<std::string>() + "'");
        int a = c.layers[p[0].get<std::string>()], b = c.layers[p[1].get<std::string>()];
        // Each pair is written in both rows, so the matrix is symmetric and the answer does not
        // depend on which layer asks. With Player on 8 and Food on 9, for example, row 8 gains bit
        // 9 and row 9 gains bit 8. A layer paired with itself sets one bit in its own row, and a
        // repeated pair changes nothing.
        c.physics.collisionMatrix[a] |= 1u << b;
        c.physics.collisionMatrix[b] |= 1u << a;
    }

    // The limit is the two item margins, 2 * 12 = 24, and 2 units more. A width of 26 is refused;
    // 27 passes and leaves 3 units across for items and 19 for spawns. This also catches a range
    // whose lower bound lies above its upper one, as its width is negative.
    JsonReader ar = root.Child("arena");
    // The spot searches need room: spawns keep 4 units and items 12 units from the walls.
    if (c.areaRangeX[1] - c.areaRangeX[0] <= 26) ar.Fail("areaRangeX", "arena too narrow for item margins");
    // Tested apart from x because a loaded arena need not be square; only SizeFor makes it so.
    if (c.areaRangeY[1] - c.areaRangeY[0] <= 26) ar.Fail("areaRangeY", "arena too narrow for item margins");
    // Cells need room: packed tighter than this, thousands of overlapping bodies make the physics
    // step's contact work grow without bound and freeze the game (a small roster may crowd: its
    // contacts stay few). The shipped scene leaves each cell 9680 square units.
    constexpr double kAreaPerCell = 400;  // game units squared, 20 x 20
    // The density rule starts above this number, so a roster of exactly 100 passes in any arena
    // that met the width rule.
    constexpr int32_t kCrowdedRoster = 100;
    // Taken in double because the widest bounds give 200000 * 200000 = 4e10, too much for 32 bits.
    // The default arena has 440 * 440 = 193600 square units and so holds 193600 / 400 = 484 cells:
    // 484 passes with exactly 400 each, and 485 fails with 399.2. The message names at least 100
    // as what the arena holds, since rosters up to that size are let through however small the
    // area is.
    const double area = (static_cast<double>(c.areaRangeX[1]) - c.areaRangeX[0]) * (static_cast<double>(c.areaRangeY[1]) - c.areaRangeY[0]);
    if (c.playerCount > kCrowdedRoster && area / c.playerCount < kAreaPerCell)
        root.Child("match").Fail("playerCount", std::to_string(c.playerCount) + " cells do not fit the arena: past " +
                                                    std::to_string(kCrowdedRoster) + " cells each needs " +
                                                    JsonReader::NumberText(kAreaPerCell) + " square units, so it holds " +
                                                    std::to_string(std::max<int64_t>(kCrowdedRoster, static_cast<int64_t>(area / kAreaPerCell))));

    // The level table is used by position, so it needs at least one entry, and its order carries
    // meaning that a range on single values cannot check.
    JsonReader m = root.Child("match");
    if (c.levelXPValues.empty()) m.Fail("levelXPValues", "needs at least one level");
    // Starts at 1 so that each entry has one before it; a table with one level passes without a
    // comparison. Equal neighbours are refused too: 0, 150, 150 fails at levelXPValues/2, because
    // two levels would be reached at the same XP. The first entry does not have to be 0.
    for (size_t i = 1; i < c.levelXPValues.size(); ++i)
        if (c.levelXPValues[i] <= c.levelXPValues[i - 1])
            m.Fail("levelXPValues/" + std::to_string(i), "levels must need more XP one after another");

    // The two ranges overlap widely, minMass going up to 1000000 and maxMass down to 1, so each
    // can pass alone while the pair is the wrong way round. Equal values are allowed.
    if (c.cell.minMass > c.cell.maxMass) root.Child("cell").Fail("minMass", "must not exceed maxMass");
    // The daily run is one to thirty day cards; the wheel needs a colour for its sectors.
    if (c.rewards.dailyBonusPrices.empty() || c.rewards.dailyBonusPrices.size() > 30)
        root.Child("rewards").Fail("dailyBonusPrices", "needs one to thirty day prices");
    // One colour is enough to pass; the count is not held to the five sectors that the value's
    // description lists.
    if (c.rewards.spinWheelSectorColors.empty()) root.Child("rewards").Fail("spinWheelSectorColors", "needs at least one colour");

    // Only tests that the name can be turned into a status. The result is dropped and the config
    // keeps the text, so whoever needs the status converts the name again.
    AppBackend::DependencyStatus backendStatus;
    if (!AppBackend::StatusFromName(c.services.appBackendStatus, backendStatus))
        root.Child("services").Fail("appBackendStatus", "not a dependency status (Available, UnavailableOther, ...)");
    if (!c.services.consentHost.empty() && c.services.consentHost.rfind("https://", 0) != 0)
        root.Child("services").Fail("consentHost", "not an https address");
    // A clip is one of the scenes the tutorial knows how to play.
    JsonReader menuValues = root.Child("menu");
    // The check itself is part of the loop's condition, so an empty one skips the loop. A program
    // without the menu can thus load the scene without knowing the clips, and an empty callable is
    // never called. The index in the message is the clip's place in the list, from 0.
    for (size_t i = 0; isTutorialClip && i < c.menu.tutorialClips.size(); ++i)
        if (!isTutorialClip(c.menu.tutorialClips[i]))
            menuValues.Child("tutorialClips").Fail(std::to_string(i), "not a tutorial clip (steer, boost, bomb, pause)");
    // Captions are matched to clips by position, so a shorter or longer list would leave a clip
    // without its text or a text without its clip. Both lists may be empty. This holds even when
    // the clip names were not checked.
    if (c.menu.tutorialCaptions.size() != c.menu.tutorialClips.size())
        menuValues.Fail("tutorialCaptions", "needs one caption per tutorial clip");
    // A name in adaptersNotReady only means something if the same name is in adapters, and the
    // match is exact, capitals included. A misspelt name would otherwise mark nothing as not ready
    // and go unseen. An empty adaptersNotReady list passes.
    const auto& adapters = c.adNetwork.adapters;
    for (size_t i = 0; i < c.adNetwork.adaptersNotReady.size(); ++i)
        if (std::find(adapters.begin(), adapters.end(), c.adNetwork.adaptersNotReady[i]) == adapters.end())
            root.Child("adNetwork").Child("adaptersNotReady").Fail(std::to_string(i), "not among the adapters");

    // Each stage shrinks the zone or holds it: a growing zone would swallow the unsafe ground.
    Vector2 last{0.18f, 0.18f};
    // The walk begins from a scale of 0.18 on both axes, the top of the range declared for the
    // stages, so a first stage of 0.18 is allowed. A scene with no stages passes as well.
    const auto& stages = c.battleRoyale.safeAreaStages;
    for (size_t i = 0; i < stages.size(); ++i) {
        // Each axis is tested by itself, so a stage that narrows on x but widens on y is refused.
        // Equal sizes pass, which is how a stage holds the zone. The default sizes 0.13, 0.09,
        // 0.05, 0.02 and 0 pass, while 0.09 followed by 0.1 fails at the later stage.
        if (stages[i].size.x > last.x || stages[i].size.y > last.y)
            root.Child("battleRoyale").Child("safeAreaStages").Fail(std::to_string(i), "a stage must not grow the zone");
        // The limit moves on with each stage, so a stage is measured against the one before it and
        // not against the start: after 0.05, a size of 0.09 is refused although it lies below
        // 0.18.
        last = stages[i].size;
    }
    return c;
}
