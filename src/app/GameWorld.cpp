/*
 * Builds a playable world out of the scene values and drives it frame by frame. The constructor
 * hands hooks to the match's build, and these add sound, screen objects, services, interface,
 * catalogue and ads at the points where what they depend on exists. Two helpers first turn the
 * scene values into plain look structures for the match interface and the menu. The world holds
 * the services and lends bare pointers to the game manager and the ads manager, so teardown lets
 * the scene go while the services still stand. Start comes before the first Frame, and Frame steps
 * the scene before it lets outside answers in.
 */
#include "app/GameWorld.h"
#include "app/StoreNotice.h"
#include "platform/HttpClient.h"
#include "world/DataError.h"
#include "world/JsonReader.h"
#include "hud/InGameUIManager.h"
#include "match/FollowCamera.h"
#include "match/GameManager.h"
#include "menu/CatalogueLoader.h"
#include "menu/MenuUIManager.h"
#include "menu/TutorialClip.h"
#include "platform/AdNetwork.h"
#include "menu/SpinWheelRules.h"
#include "platform/AdOverlay.h"
#include "platform/Camera.h"
#include "platform/GameRoot.h"
#include "platform/Localization.h"
#include "platform/AnalyticsSink.h"
#include "platform/AppBackend.h"
#include "platform/GameServices.h"
#include "platform/NotificationScheduler.h"
#include "platform/PlayerPrefs.h"
#include "platform/PushService.h"
#include "platform/ReviewDialog.h"
#include "platform/ReviewService.h"
#include "platform/SocialSdk.h"
#include "platform/WallClock.h"
#include "services/AdsManager.h"
#include "services/SoundEvents.h"
#include "platform/Audio.h"
#include <algorithm>


namespace {
// What the match interface looks like, from the scene values.
InGameUIManager::Look HudLook(const SceneConfig& cfg) {
    // Starts from the defaults of Look and overwrites the fields named below, so a field added to
    // Look keeps its default until a line here sets it.
    InGameUIManager::Look look;
    look.controls.invisible = cfg.controls.invisible;
    look.controls.stickSize = cfg.controls.stickSize;
    look.controls.knobSize = cfg.controls.knobSize;
    look.controls.buttonSize = cfg.controls.buttonSize;
    look.score.fontSize = cfg.hud.scoreFontSize;
    look.scoreBoard.scoreBarCount = cfg.hud.scoreBarCount;
    look.scoreBoard.scoreBoardTextFormat = cfg.hud.scoreBoardTextFormat;
    look.scoreBoard.scoreBoardRedColor = cfg.hud.scoreBoardRedColor;
    look.scoreBoard.scoreBoardBlueColor = cfg.hud.scoreBoardBlueColor;
    look.scoreBoard.scoreBoardGreenColor = cfg.hud.scoreBoardGreenColor;
    look.scoreBoard.scoreBoardPurpleColor = cfg.hud.scoreBoardPurpleColor;
    look.scoreBoard.localTextColor = cfg.hud.localTextColor;
    look.scoreBoard.botTextColor = cfg.hud.botTextColor;
    look.scoreBoard.fontSize = cfg.hud.barFontSize;
    look.notifications.fontSize = cfg.hud.bannerFontSize;
    look.map.mapSize = cfg.battleRoyale.mapSize;
    look.map.unSafeAreaColor = cfg.battleRoyale.unSafeAreaMapColor;
    look.map.nextSafeAreaColor = cfg.battleRoyale.nextSafeAreaMapColor;
    look.map.markerColor = cfg.battleRoyale.markerColor;
    // Both ends of the x range come first, then both ends of y. The casts are spelled out because
    // braces refuse a narrowing conversion.
    look.arena = {static_cast<float>(cfg.areaRangeX[0]), static_cast<float>(cfg.areaRangeX[1]),
                  static_cast<float>(cfg.areaRangeY[0]), static_cast<float>(cfg.areaRangeY[1])};
    const auto& h = cfg.hud;
    // The end and pause cards are the menu's cards, in its colours by day and at night.
    const SceneConfig::Menu& m = cfg.menu;
    // These values go in by position, so their order must follow the order Look declares. Two
    // swapped colours would still compile and would show up just on the screen.
    look.statistic = {m.lightModePanelColor, m.darkModePanelColor, m.lightModePanelTextColor, m.darkModePanelTextColor,
                      h.panelRibbonColor, h.panelAccentColor, m.pillColor, m.xpFillColor, h.levelBadgeColor,
                      h.menuButtonColor, h.continueButtonColor, m.buttonTextColor};
    // By position again. The last value is a size tied to the match buttons: a buttonSize of 100
    // gives 48, so changing the controls' scale changes this card too.
    look.exit = {m.lightModePanelColor, m.darkModePanelColor, m.lightModePanelTextColor, m.darkModePanelTextColor,
                 h.panelRibbonColor, h.leaveButtonColor, h.menuButtonColor, m.buttonTextColor,
                 cfg.controls.buttonSize * 0.48f};
    // This card takes the match interface's own panel colours, not the menu's light and dark pairs
    // as the two cards above do.
    look.breakTime = {h.panelCardColor, h.panelTextColor, h.panelAccentColor, h.continueButtonColor};
    look.dim = h.dimColor;
    return look;
}

// What the menu looks like, from the scene values; `seed` orders the free-coin list's pictures.
MenuUIManager::Look MenuLook(const SceneConfig& cfg, uint64_t seed) {
    // Many menu colours serve several panels: sideButtonColor, for one, also paints the spinner,
    // the arrows and the pressed tutorial keys. Changing one scene value therefore changes each
    // place that reads it here.
    const SceneConfig::Menu& mc = cfg.menu;
    MenuUIManager::Look menuLook;
    menuLook.main.headerFont = mc.headerFont;
    menuLook.main.headerFontSize = mc.headerFontSize;
    menuLook.main.textOutlineColor = mc.textOutlineColor;
    menuLook.main.playButtonColor = mc.playButtonColor;
    menuLook.main.sideButtonColor = mc.sideButtonColor;
    menuLook.main.buttonTextColor = mc.buttonTextColor;
    menuLook.main.pillColor = mc.pillColor;
    menuLook.main.darkPillColor = mc.darkModePillColor;
    menuLook.main.xpFillColor = mc.xpFillColor;
    menuLook.main.fieldColor = mc.fieldColor;
    menuLook.main.fieldTextColor = mc.fieldTextColor;
    menuLook.main.nicknameCharacterLimit = mc.nicknameCharacterLimit;
    menuLook.main.cellColors = cfg.palette;
    menuLook.loading.textOutlineColor = mc.textOutlineColor;
    menuLook.loading.startBiggerColor = mc.startBiggerColor;
    menuLook.loading.buttonTextColor = mc.buttonTextColor;
    menuLook.loading.noticeButtonColor = mc.sideButtonColor;
    menuLook.loading.spinnerColor = mc.sideButtonColor;
    menuLook.settings.buttonTextColor = mc.buttonTextColor;
    menuLook.settings.closeButtonColor = mc.closeButtonColor;
    menuLook.settings.arrowColor = mc.sideButtonColor;
    menuLook.blackPanelColor = mc.blackPanelColor;
    // The daily bonus, the wheel and the prize cards.
    menuLook.dailyBonus.card.cardColor = cfg.rewards.dailyBonusCardColor;
    menuLook.dailyBonus.card.collectButtonColor = mc.playButtonColor;
    menuLook.dailyBonus.card.buttonTextColor = mc.buttonTextColor;
    menuLook.spinWheel.face.sectorColors = cfg.rewards.spinWheelSectorColors;
    menuLook.spinWheel.timeButtonColor = mc.playButtonColor;
    menuLook.spinWheel.closeButtonColor = mc.closeButtonColor;
    menuLook.spinWheel.buttonTextColor = mc.buttonTextColor;
    menuLook.spinWheel.textOutlineColor = mc.textOutlineColor;
    menuLook.earn.okButtonColor = mc.playButtonColor;
    menuLook.earn.buttonTextColor = mc.buttonTextColor;
    menuLook.earn.veilColor = mc.blackPanelColor;
    menuLook.levelUp.okButtonColor = mc.playButtonColor;
    menuLook.levelUp.buttonTextColor = mc.buttonTextColor;
    // Calling front() on an empty palette is undefined, so without colours the level-up item keeps
    // the default of its look.
    if (!cfg.palette.empty()) menuLook.levelUp.item.defaultSkinColor = cfg.palette.front();
    // Clips and captions are paired by index and the shorter list decides: three clips with two
    // captions give two pages.
    for (size_t i = 0; i < mc.tutorialClips.size() && i < mc.tutorialCaptions.size(); ++i) {
        // The result of KindFromName is not looked at below, so kind starts with a real value and
        // the page gets a defined one in every case.
        TutorialClip::Kind kind = TutorialClip::Kind::Steer;
        TutorialClip::KindFromName(mc.tutorialClips[i], kind);  // checked when the scene values were read
        menuLook.tutorial.pages.push_back({kind, mc.tutorialCaptions[i]});
    }
    // The clips are the arena in small: its floors, its palette, its pellets.
    TutorialClip::Look& clipLook = menuLook.tutorial.clip;
    // clipLook is a reference into menuLook, so these lines fill the tutorial's own look directly
    // and nothing has to be stored back afterwards.
    clipLook.lightFloor = cfg.lightModeCameraColor;
    clipLook.darkFloor = cfg.darkModeCameraColor;
    clipLook.palette = cfg.palette;
    clipLook.foodSize = cfg.farm.foodSize;
    clipLook.cellSprite = cfg.cell.circlePlayerSprite;
    clipLook.ghostSprite = cfg.cell.ghostPlayerSprite;
    clipLook.viewHalfHeight = static_cast<float>(mc.tutorialClipViewSize);
    // The clips take their seed from the scene values, not from this function's seed argument, so
    // a different run seed leaves the clip seed as it was.
    clipLook.seed = static_cast<uint64_t>(mc.tutorialClipSeed);
    menuLook.tutorial.keyDownColor = mc.sideButtonColor;
    menuLook.tutorial.keyColor = cfg.controls.lightBg;
    menuLook.tutorial.keyDarkColor = cfg.controls.darkBg;
    menuLook.tutorial.arrowColor = menuLook.tutorial.dotColor = mc.sideButtonColor;
    menuLook.tutorial.closeButtonColor = menuLook.rateUs.closeButtonColor = mc.closeButtonColor;
    menuLook.rateUs.buttonColor = mc.sideButtonColor;
    menuLook.rateUs.buttonTextColor = menuLook.gdpr.buttonTextColor = mc.buttonTextColor;
    menuLook.gdpr.acceptButtonColor = mc.playButtonColor;
    menuLook.gdpr.veilColor = mc.blackPanelColor;
    {
        // The shop: its cards' look shared by both panels.
        const SceneConfig::Shop& sc = cfg.shop;
        // One card look is filled here and then given to both panels. Finish it before the two
        // assignments below, or the panels get it without the later change.
        ShopCard::Look card;
        card.cardColor = sc.cardColor;
        card.textColor = mc.buttonTextColor;
        card.levelLockColor = sc.levelLockColor;
        card.progressFillColor = sc.progressFillColor;
        card.bodySprite = cfg.cell.circlePlayerSprite;
        card.fontSample = sc.fontSample;
        // Assigning from braces replaces the whole panel look. The coin colours set by name
        // further down must stay after these two lines, or they would be wiped back to their
        // defaults.
        menuLook.skins = {card, mc.closeButtonColor, mc.sideButtonColor, mc.buttonTextColor};
        menuLook.fonts = {card, mc.closeButtonColor, mc.sideButtonColor};
        menuLook.skins.freeCoinButtonColor = menuLook.fonts.freeCoinButtonColor = mc.freeCoinButtonColor;
        menuLook.skins.coinPillColor = menuLook.fonts.coinPillColor = mc.pillColor;
        menuLook.skins.darkCoinPillColor = menuLook.fonts.darkCoinPillColor = mc.darkModePillColor;
        menuLook.skins.coinTextColor = menuLook.fonts.coinTextColor = mc.buttonTextColor;
        menuLook.skinPreview = {mc.sideButtonColor, mc.buttonTextColor, cfg.cell.circlePlayerSprite};
        menuLook.fontButton = {mc.sideButtonColor, mc.buttonTextColor, "Aa"};
    }
    menuLook.main.freeCoinButtonColor = mc.freeCoinButtonColor;
    menuLook.freeCoin.closeButtonColor = mc.closeButtonColor;
    menuLook.freeCoin.arrowColor = mc.sideButtonColor;
    menuLook.freeCoin.card.priceButtonColor = mc.playButtonColor;
    menuLook.freeCoin.card.buttonTextColor = mc.buttonTextColor;
    menuLook.freeCoin.card.videoAdsPrice = cfg.freeCoins.videoAdsPrice;
    menuLook.freeCoinSettings.gamesListBaseUrl = cfg.freeCoins.gamesListBaseUrl;
    menuLook.freeCoinSettings.itemCountOnView = cfg.freeCoins.freeCoinPanelItemCountOnView;
    menuLook.freeCoinSettings.videoAdsSprite = cfg.freeCoins.videoAdsSprite;
    // The caller's seed is used for this one field; nothing else in the menu's look depends on it.
    menuLook.freeCoinSettings.seed = seed;
    menuLook.online.closeButtonColor = mc.closeButtonColor;
    menuLook.online.buttonColor = mc.sideButtonColor;
    menuLook.online.joinButtonColor = mc.playButtonColor;
    menuLook.online.buttonTextColor = mc.buttonTextColor;
    OnlinePanel::Settings& online = menuLook.onlineSettings;
    online.targets.broadcast = cfg.online.broadcast;
    // The scene value must lie between 0 and 65535, because the cast keeps the low 16 bits: 65537
    // would turn into 1.
    online.targets.port = static_cast<uint16_t>(cfg.online.discoveryPort);
    online.targets.listUrl = cfg.online.roomsListUrl;
    // The probe address is optional. Text that does not parse adds no server and raises no error
    // here, and the broadcast and list targets set above stay as they are.
    if (const auto probe = ServerAddress::Parse(cfg.online.probeAddress)) online.targets.servers.push_back(*probe);
    online.searchSeconds = cfg.online.searchSeconds;
    online.joinTimeoutSeconds = cfg.online.joinTimeoutSeconds;
    online.pollWaitMs = cfg.online.pollWaitMs;
    return menuLook;
}
}  // namespace

GameWorld::GameWorld(const std::string& dataDir, uint64_t seed, const std::function<void(SceneConfig&)>& adjust) {
    // The start-up in its order: the match (its scene values, the scene with the run's recorder
    // and sound, the camera, the managers with the screens' objects beside them, the arena, the
    // match's and the farm's values), then over it the outside services, the interface (the
    // match's under the menu's), the catalogue, the ads and the review dialog over everything;
    // the match reads its nicknames last.
    MatchWorld::Setup setup;
    // The caller's hook goes on to the match's build with the others, since the scene values are
    // read there and not in this constructor.
    setup.adjust = adjust;
    // The question here is just whether the name is known. The kind written on the way is thrown
    // away, which is why it needs no starting value.
    setup.isTutorialClip = [](const std::string& name) {
        TutorialClip::Kind kind;
        return TutorialClip::KindFromName(name, kind);
    };
    // The recorder and the sound events both take the scene's clock, so neither can be made before
    // the scene exists.
    setup.sceneMade = [this] {
        recorder = std::make_unique<RunRecorder>(scene->time);
        BuildSound();
    };
    // The screen objects must exist before matchBuilt runs: BuildHud, BuildMenu, LoadCatalogue and
    // BuildAds all go through the pointers set here.
    setup.managersMade = [this] { BuildScreenObjects(); };
    // The order inside matters. The HUD and the menu hang on the canvas, the ads read the skin
    // lists the catalogue fills, and the review dialog needs the review service. dataDir is held
    // by reference, so this hook must not be kept and called after the constructor has returned.
    setup.matchBuilt = [this, &dataDir, seed] {
        BuildServices();
        BuildCanvas();
        BuildHud();
        BuildMenu(seed);
        LoadCatalogue(dataDir + "/catalogue.json");
        BuildAds(seed);
        BuildReviewDialog();
    };
    match.Build(dataDir, seed, setup);
    // Only a world that was built whole takes the input: one that failed above never points
    // the event system at objects that are gone.
    EventSystem::current = events.get();
}

// The screens' singletons, each on its object, beside the match's managers.
void GameWorld::BuildScreenObjects() {
    // Later steps use these three pointers without testing them for null, so this step cannot be
    // skipped even when a screen is not wanted.
    Scene& s = *scene;
    inGameUI = s.CreateObject("InGameUI")->AddComponent<InGameUIManager>();
    menu = s.CreateObject("Menu")->AddComponent<MenuUIManager>();
    storeNotice = s.CreateObject("StoreNotice")->AddComponent<StoreNotice>();
}

// The interface's canvas and the events that reach it; the match interface fills it whole.
void GameWorld::BuildCanvas() {
    const SceneConfig& cfg = config;
    // The canvas comes first because the event system is built on it and the interface roots are
    // its children. The text limits are set before any widget is added.
    canvas = std::make_unique<Canvas>();
    canvas->minTextPixels = cfg.hud.minTextPixels;
    canvas->smallestFontSize = cfg.hud.smallestFontSize;
    events = std::make_unique<EventSystem>(*canvas);
    hudRoot = canvas->AddChild<Widget>("InGameInterface");
    // Anchors at the parent's two opposite corners with no extra size make the widget stretch with
    // the canvas, whatever the window's size. The menu's root does the same.
    hudRoot->anchorMin = {0.f, 0.f};
    hudRoot->anchorMax = {1.f, 1.f};
    hudRoot->sizeDelta = {0.f, 0.f};
}

void GameWorld::BuildHud() {
    const SceneConfig& cfg = config;
    // The colours are put on the manager before its Build call at the end, so that Build can
    // already use them.
    inGameUI->lightModeButtonsBackgroundColor = cfg.controls.lightBg;
    inGameUI->darkModeButtonsBackgroundColor = cfg.controls.darkBg;
    inGameUI->lightModeButtonsImageColor = cfg.controls.lightImg;
    inGameUI->darkModeButtonsImageColor = cfg.controls.darkImg;
    inGameUI->lightModePanelColor = cfg.hud.lightModePanelColor;
    inGameUI->darkModePanelColor = cfg.hud.darkModePanelColor;
    inGameUI->lightModeBattleRoyalePanelColor = cfg.hud.lightModeBattleRoyalePanelColor;
    // The score board's default colour is the light panel colour; no dark counterpart is set here.
    inGameUI->scoreBoardDefaultColor = cfg.hud.lightModePanelColor;
    // The safe zone comes from the game manager, so the match's managers must be in place before
    // this call.
    inGameUI->Build(*hudRoot, HudLook(cfg), gameManager->safeZone);
}

// The menu draws over the match interface; it is what a game opens to.
void GameWorld::BuildMenu(uint64_t seed) {
    const SceneConfig& cfg = config;
    // This root is added to the canvas after the match interface's root. That is what the
    // constructor's order of calls secures, so BuildHud has to stay ahead of BuildMenu.
    Widget* menuRoot = canvas->AddChild<Widget>("MenuInterface");
    menuRoot->anchorMin = {0.f, 0.f};
    menuRoot->anchorMax = {1.f, 1.f};
    menuRoot->sizeDelta = {0.f, 0.f};
    const SceneConfig::Menu& mc = cfg.menu;
    MenuUIManager& mu = *menu;
    mu.gameModeButtonActivatedColor = mc.gameModeButtonActivatedColor;
    mu.gameModeButtonDeactivatedColor = mc.gameModeButtonDeactivatedColor;
    mu.activatedButtonColor = mc.activatedButtonColor;
    mu.deactivatedButtonColor = mc.deactivatedButtonColor;
    mu.lightModeTextColor = mc.lightModeTextColor;
    mu.darkModeTextColor = mc.darkModeTextColor;
    mu.lightModeHeaderTextOutlineValue = mc.lightModeHeaderTextOutlineValue;
    mu.darkModeHeaderTextOutlineValue = mc.darkModeHeaderTextOutlineValue;
    mu.lightModeLoadingTextOutlineValue = mc.lightModeLoadingTextOutlineValue;
    mu.darkModeLoadingTextOutlineValue = mc.darkModeLoadingTextOutlineValue;
    mu.lightModePanelColor = mc.lightModePanelColor;
    mu.darkModePanelColor = mc.darkModePanelColor;
    mu.lightModePanelTextColor = mc.lightModePanelTextColor;
    mu.darkModePanelTextColor = mc.darkModePanelTextColor;
    mu.lightModeVeilColor = mc.lightModeVeilColor;
    mu.darkModeVeilColor = mc.darkModeVeilColor;
    mu.videoAdsAvailableColor = mc.videoAdsAvailableColor;
    mu.videoAdsNotAvailableColor = mc.videoAdsNotAvailableColor;
    // Gives one icon name per language, in the order Languages() lists them: a prefix of "flag_"
    // and a language "en" would make "flag_en". The names are appended, so running this twice on
    // one menu would double the list.
    for (const std::string& language : Localization::Languages()) mu.localizationIcons.push_back(mc.flagSpritePrefix + language);
    mu.dailyBonusPrices = cfg.rewards.dailyBonusPrices;
    const SceneConfig::Shop& sc = cfg.shop;
    mu.skinsPanelItemCountOnView = sc.skinsPanelItemCountOnView;
    mu.fontsPanelItemCountOnView = sc.fontsPanelItemCountOnView;
    mu.usedSkinTypeButtonColor = sc.usedSkinTypeButtonColor;
    mu.unUsedSkinTypeButtonColor = sc.unUsedSkinTypeButtonColor;
    mu.buyDefaultColor = sc.buyDefaultColor;
    mu.buyErrorColor = sc.buyErrorColor;
    mu.skinVideoAdsTextFormat = sc.skinVideoAdsTextFormat;
    // Comes last, once the colours, icons, prices and shop settings above are on the manager.
    mu.Build(*menuRoot, MenuLook(cfg, seed));
}

// The store's review dialog comes over everything else.
void GameWorld::BuildReviewDialog() {
    // Needs both the canvas and the review service, so BuildServices and BuildCanvas must have
    // run. It is called after BuildAds, which puts its own overlay on the same canvas.
    reviewDialog = std::make_unique<ReviewDialog>();
    reviewDialog->Build(*canvas, *review);
}

// The order here is deliberate. The sound events were made from the mixer and the scene's clock,
// so they go first. Pending answers are then dropped or waited for, and the scene is released
// last, while the members that are destroyed after this body, such as the services, are still
// alive.
GameWorld::~GameWorld() {
    soundEvents.reset();
    // Answers still on their way belong to a scene that is going.
    HttpClient::Shared().CancelAll();
    // A dependency check still answering writes into the game manager: let it finish first.
    if (appBackend) appBackend->Wait();
    // The pointer is cleared just when it is this world's own. If another world has taken the
    // input in the meantime, its event system stays in place.
    if (EventSystem::current == events.get()) EventSystem::current = nullptr;
    scene.reset();
}

// Reads the catalogue straight into the menu's lists. When the loader reports a problem, the error
// carries the file's path along with the place and the problem, and it leaves through the
// constructor, so a world with a bad catalogue is not created.
void GameWorld::LoadCatalogue(const std::string& path) {
    nlohmann::json doc = JsonReader::Load(path);
    if (auto p = CatalogueLoader::Load(doc, *menu)) throw DataError(path, p->place, p->problem);
}

void GameWorld::BuildServices() {
    const SceneConfig::Services& c = config.services;
    // Everything the services keep lies in the player's data folder, beside the preferences.
    const std::string folder = PlayerPrefs::DataFolder();
    analytics = std::make_unique<AnalyticsSink>(folder);
    // A starting value for the case where the configured name is not one StatusFromName can turn
    // into a status.
    AppBackend::DependencyStatus status = AppBackend::DependencyStatus::UnavailableOther;
    AppBackend::StatusFromName(c.appBackendStatus, status);
    appBackend = std::make_unique<AppBackend>(status);
    social = std::make_unique<SocialSdk>(c.socialInitFails);
    push = std::make_unique<PushService>();
    gameServices = std::make_unique<GameServices>(folder, GameServices::Settings{c.signInFails, c.profileName});
    notifications = std::make_unique<NotificationScheduler>(folder, GameRoot::IconPath(GameRoot::Find()));
    ReviewService::Settings rs;
    rs.requestError = c.reviewRequestError;
    rs.launchError = c.reviewLaunchError;
    rs.requestDelay = c.reviewRequestDelay;
    rs.autoCloseAfter = c.reviewAutoClose;
    review = std::make_unique<ReviewService>(rs);

    // The game manager gets bare pointers and owns none of these services. They have to outlive
    // it, which the destructor ensures by releasing the scene before the members go.
    GameManager& gm = *gameManager;
    gm.services.analytics = analytics.get();
    gm.services.appBackend = appBackend.get();
    gm.services.social = social.get();
    gm.services.push = push.get();
    gm.services.gameServices = gameServices.get();
    gm.services.notifications = notifications.get();
    gm.services.review = review.get();
    gm.consentHost = c.consentHost;
    // Seconds become whole milliseconds and any remainder is cut off: 2.5 gives 2500.
    gm.consentTimeoutMs = static_cast<long>(c.consentTimeout * 1000.f);
    gm.pushAppId = c.pushAppId;
}

void GameWorld::Start() {
    // The game manager starts first, so its start-up has run by the time the overdue reminders are
    // shown.
    gameManager->Start();
    // Reminders that came due while the game was closed show now.
    notifications->Pump(WallClock::Now());
}

void GameWorld::Frame(double seconds) {
    // The scene steps first. The sound update and the real-time delta read below then belong to
    // this frame and not to the one before.
    scene->Frame(seconds);
    // The second argument is true just while a match is being played, so the sound can tell play
    // from the menu and the other states.
    soundEvents->Update(*camera, gameManager->currentGameState == GameState::Game);
    // Unscaled time keeps the ads and the review dialog moving at their normal pace when the
    // game's own time is slowed or stopped.
    const float real = scene->time.unscaledDeltaTime();
    // Ad events reach the game between frames, never inside a step or a widget's callback.
    adNetwork->Tick(real);
    // Downloads that finished reach the game at the same boundary.
    HttpClient::Shared().Deliver();
    // The local services answer at the same boundary, in real time.
    social->Tick();
    gameServices->Tick();
    review->Tick(real);
    notifications->Pump(WallClock::Now());
}

void GameWorld::BuildSound() {
    // Runs from the sceneMade hook, so it can rely on the scene values and the clock but not on
    // the camera, the managers or the interface.
    const SceneConfig::Sound& c = config.sound;
    SoundMixer::Settings mix;
    mix.voices = c.voices;
    mix.crossfadeSeconds = c.crossfadeSeconds;
    mix.duckLevel = c.duckLevel;
    mix.duckSeconds = c.duckSeconds;
    audio = std::make_unique<Audio>(mix);
    audio->SetHearing(c.fullScreens, c.hearingScreens, c.panWidth);
    // Defaults go in before the saved volumes are applied. The other way round, they would
    // overwrite what the player chose.
    audio->SetDefaultVolumes(static_cast<int>(c.effectsVolume), static_cast<int>(c.musicVolume));
    audio->ApplySavedVolumes();
    SoundEvents::Settings events;
    events.foodInterval = c.foodInterval;
    events.foodPitchHigh = c.foodPitchHigh;
    events.foodPitchLow = c.foodPitchLow;
    events.foodPitchMass = c.foodPitchMass;
    soundEvents = std::make_unique<SoundEvents>(*audio, scene->time, events);
}

void GameWorld::BuildAds(uint64_t seed) {
    const auto& n = config.adNetwork;
    // The network runs on the scene's clock and the given seed, with delays, fill rate and ad
    // lengths all taken from the scene values.
    AdNetwork::Settings net;
    net.initializationDelay = n.initializationDelay;
    net.loadDelay = n.loadDelay;
    net.fillRate = n.fillRate;
    // An adapter counts as ready unless its name is also in adaptersNotReady. With adapters A and
    // B and B listed there, the result is A true and B false.
    for (const std::string& name : n.adapters)
        net.adapters.push_back({name, std::find(n.adaptersNotReady.begin(), n.adaptersNotReady.end(), name) ==
                                          n.adaptersNotReady.end()});
    net.interstitialLength = n.interstitialLength;
    net.interstitialCloseAfter = n.interstitialCloseAfter;
    net.rewardedLength = n.rewardedLength;
    net.rewardedSkipAfter = n.rewardedSkipAfter;
    adNetwork = std::make_unique<AdNetwork>(scene->time, net, seed);

    // The house ads show the catalogue's faces, one kind after another.
    AdOverlay::Look look;
    const std::vector<SkinItemData>* kinds[] = {&menu->premiumSkinItemDatas, &menu->movingSkinItemDatas,
                                                &menu->glassesSkinItemDatas, &menu->specialSkinItemDatas,
                                                &menu->classicSkinItemDatas};
    // Each pass takes the i-th skin of every kind that still has one, so the kinds alternate. The
    // limit is tested between passes, not inside one: five long lists give 5, 10, then 15 faces
    // and stop there. A pass that finds nothing ends the loop, which would otherwise never finish
    // with a small catalogue.
    for (size_t i = 0; look.faces.size() < 12; ++i) {
        bool any = false;
        for (const auto* kind : kinds)
            if (i < kind->size()) {
                look.faces.push_back((*kind)[i].skinSprite);
                any = true;
            }
        if (!any) break;
    }
    look.palette = config.palette;
    look.bodySprite = config.cell.circlePlayerSprite;
    look.teamColors = {config.teamBlue, config.teamRed};
    look.tagColors = {config.tagBlue, config.tagRed, config.tagGreen, config.tagPurple};
    look.unsafeColor = config.battleRoyale.unSafeAreaColor;
    look.floorLightSprite = config.backgroundLight;
    look.floorDarkSprite = config.backgroundDark;
    look.dayPrices = config.rewards.dailyBonusPrices;
    look.dayCardColor = config.rewards.dailyBonusCardColor;
    // The wheel as the menu draws it: the same sectors, colours and prizes.
    const auto& sectors = SpinWheelRules::Sectors();
    for (size_t i = 0; i < sectors.size(); ++i) {
        const auto& colors = config.rewards.spinWheelSectorColors;
        // Colours repeat when there are fewer of them than sectors: with three colours, sector 7
        // gets colour 1. An empty list gives white, which also avoids a remainder by zero.
        look.wheel.push_back({sectors[i].from, sectors[i].to, colors.empty() ? Color::white() : colors[i % colors.size()],
                              SpinWheelRules::SectorLabel(sectors[i]), SpinWheelRules::SectorIcon(sectors[i])});
    }
    // The preference is read at each call, not once here, so the ads follow a change of mode made
    // while the game runs.
    look.darkMode = [] { return PlayerPrefs::GetInt("DarkMode") == 1; };
    // Over the menu and the match, under the ads.
    storeNotice->Build(*canvas);
    adOverlay = std::make_unique<AdOverlay>();
    adOverlay->Build(*canvas, *events, *adNetwork, look);
    // The house ads go on in turn from the last start's.
    if (const std::string folder = PlayerPrefs::DataFolder(); !folder.empty()) adOverlay->RememberTurnIn(folder + "/houseads.txt");
    // The overlay is built with the network, so the network has to exist first and learns of its
    // overlay afterwards.
    adNetwork->SetOverlay(adOverlay.get());

    // The ads manager borrows the network this world owns; like the services above, it must not
    // use the pointer once the world is gone.
    ads->adNetwork = adNetwork.get();
    ads->admobInterstitialAndroidAdUnitID = config.ads.interstitialUnit;
    ads->admobRewardedVideoAndroidAdUnitID = config.ads.rewardedUnit;
    ads->adsShowRange = config.ads.adsShowRange;
    ads->isShowLog = config.ads.isShowLog;
}
