#pragma once
#include "app/RunRecorder.h"
#include "world/MatchWorld.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include <functional>
#include <memory>
#include <string>

class AdNetwork;
class Audio;
class SoundEvents;
class AdOverlay;
class AnalyticsSink;
class AppBackend;
class GameServices;
class NotificationScheduler;
class PushService;
class ReviewDialog;
class ReviewService;
class SocialSdk;
class AdsManager;
class StoreNotice;
class Camera;
class FarmManager;
class FollowCamera;
class GameManager;
class InGameUIManager;
class MenuUIManager;
class UpdateManager;

// The one game scene, built from the data files: objects, managers and the interface canvas.
class GameWorld {
public:
    // Throws DataError when a data file is missing or wrong.
    // `adjust` may change the scene values before the scene is built (simulations, benchmarks).
    GameWorld(const std::string& dataDir, uint64_t seed, const std::function<void(SceneConfig&)>& adjust = {});
    ~GameWorld();

    // The match under the screens; the names below are its parts, as the rest of the app reads them.
    MatchWorld match;
    SceneConfig& config = match.config;
    std::unique_ptr<Scene>& scene = match.scene;
    // The counters and kill log of this run, for the report.
    std::unique_ptr<RunRecorder> recorder;
    // The sound, and what turns the game's events into it. Headless, no device is opened and the
    // sounds are only counted.
    std::unique_ptr<Audio> audio;
    std::unique_ptr<SoundEvents> soundEvents;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<EventSystem> events;
    // The local ads service and the house ads it shows over the canvas.
    std::unique_ptr<AdNetwork> adNetwork;
    std::unique_ptr<AdOverlay> adOverlay;
    // The other outside services: analytics, backend, social, push, game services, reminders, review.
    std::unique_ptr<AnalyticsSink> analytics;
    std::unique_ptr<AppBackend> appBackend;
    std::unique_ptr<SocialSdk> social;
    std::unique_ptr<PushService> push;
    std::unique_ptr<GameServices> gameServices;
    std::unique_ptr<NotificationScheduler> notifications;
    std::unique_ptr<ReviewService> review;
    std::unique_ptr<ReviewDialog> reviewDialog;
    GameManager*& gameManager = match.gameManager;
    UpdateManager*& updateManager = match.updateManager;
    FarmManager*& farmManager = match.farmManager;
    InGameUIManager* inGameUI = nullptr;
    MenuUIManager* menu = nullptr;
    AdsManager*& ads = match.ads;
    StoreNotice* storeNotice = nullptr;
    Camera*& camera = match.camera;
    FollowCamera*& followCamera = match.followCamera;
    Widget* hudRoot = nullptr;

    // Runs the start-up order of the app (after the scene is built).
    void Start();
    // Steps one frame of the given length; then the ad network hands out its events.
    void Frame(double seconds);

private:
    // The steps the app adds to the match's build, in the order they are taken.
    void BuildSound();
    void BuildScreenObjects();
    void BuildServices();
    void BuildCanvas();
    void BuildHud();
    void BuildMenu(uint64_t seed);
    void LoadCatalogue(const std::string& path);
    void BuildAds(uint64_t seed);
    void BuildReviewDialog();
};
