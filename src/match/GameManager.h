#pragma once
#include "game/GameEnums.h"
#include "match/ArenaRules.h"
#include "match/BreakTime.h"
#include "match/PlayerInput.h"
#include "match/SafeZone.h"
#include "game/MatchState.h"
#include "platform/Color.h"
#include "platform/PushService.h"
#include "services/ServiceHost.h"
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FollowCamera;
class GameObject;
class PlayerController;
class Transform;

// The match controller (a scene singleton): start-up order, the roster of cells, match start,
// end and continue, and the scene values the other systems read.
class GameManager : public ServiceHost, public MatchState {
public:
    explicit GameManager(GameObject* owner);
    ~GameManager() override;
    static GameManager* instance;

    enum class LocalNotifType : int32_t { DailyBonus = 0, SpinWheel = 1 };

    // --- Scene values and state, in the order the game's data lists them (the ones the cells, the
    // bots and the arena's items read are MatchState's, the services' ServiceHost's) ---
    // The battle royale zone: its stages, pivots, state and the bounds fleeing bots keep to.
    SafeZone safeZone;
    // The local player's steering, pushed into the local cell at every physics step.
    PlayerInput playerInput;
    // The skins and fonts the bots and the local cell wear (lent by the menu); none: looks stay as built.
    const class ItemCatalogue* catalogue = nullptr;
    // The scoreboard's rules (ranking, the leader's cut, the crowded arena, the tag count) and break time.
    ArenaRules arenaRules;
    BreakTime breakTime;
    GameObject* battleRoyaleObjects = nullptr;
    Color lightModeCameraColor{0.93f, 0.95f, 0.98f, 1.f};
    Color darkModeCameraColor{0.09f, 0.1f, 0.14f, 1.f};
    // The ground outside the arena, by display mode: solid on the white floor, a quiet slab at night.
    std::vector<class SpriteRenderer*> wallSprites;
    Color lightModeWallColor{0.55f, 0.6f, 0.7f, 1.f};
    Color darkModeWallColor{0.2f, 0.22f, 0.29f, 1.f};
    bool isStartedBattleRoyale = false;
    float lastPauseTime = 0.f;
    int32_t lastPlayerMaxScore = 0;
    int32_t lastPlayerMass = 0;
    int32_t lastPlayerTotalKill = 0;
    int32_t lastPlayerBombCount = 0;
    float lastPlayerTimeAlive = 0.f;
    int32_t showSpinWheelCount = 0;
    int32_t showSpinWheelMaxCount = 0;
    std::string ffaModeLeaderboardIDiOS, teamModeLeaderboardIDiOS;
    std::string ffaModeLeaderboardIDAndroid, teamModeLeaderboardIDAndroid;
    Transform* playersParent = nullptr;
    int32_t joinSameServerCount = 0;
    int32_t joinSameServerMaxCount = 0;
    int32_t startBiggerMass = 0;
    FollowCamera* followCamera = nullptr;
    GameMode lastGameMode = GameMode::FFA;
    GameMode newGameModeMenu = GameMode::FFA;
    GameState currentGameState = GameState::Menu;
    int32_t playerCount = 0;
    // The template cell: builds one cell object under the given parent.
    std::function<PlayerController*(Transform* parent)> playerPrefab;
    PlayerController* playerInGame = nullptr;
    std::vector<PlayerController*> playerList;
    bool internetConnection = false;
    std::string androidURL, appleID, iosURL, androidLarkwellURL, appleLarkwellUrl, facebookUrl, twitterUrl,
        instagramUrl, youtubeURL, googlePlayStoreUrl, AppStoreUrl, privacyURL, termsURL;
    int32_t tagModeColorCount = 0;
    std::vector<int32_t> levelXPValues;
    std::string backgroundLight, backgroundDark;
    int32_t lastPlayerLevel = 0;
    bool isStartBigger = false;
    bool isBreakTime = false;
    int32_t skillCount = 0;

    // --- Match lifecycle ---
    void Start();  // the start-up order of the app, run once the scene is built
    void StartGame();
    void EndGame(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t lastMass, int32_t bombCount,
                 int32_t battleRoyalePos) override;
    void RestartGame();
    void CheckDarkMode();
    // The interface language changed: the menu and the match interface write every text again.
    void RefreshLanguage();
    void Update() override;  // the battle royale zone step
    void FixedUpdate() override;  // the local player's steering
    // The arena of the other modes closes when it is crowded with big cells: a countdown, then
    // every cell dies and the next match gets a new server.
    void CloseArena();
    void ClosingArena();
    // The player left during the closing countdown: the arena closes at once.
    void CloseArenaNow();
    // The scoreboard's clock (timer "CheckScoreBoard", every mode but battle royale): ranks the
    // roster and applies the arena's rules, or counts the tag colours and ends a won tag match.
    void CheckScoreBoard();
    void CheckFirstThreePlayer(PlayerController* player1, PlayerController* player2, PlayerController* player3);
    // Receives the cell of rank 8: a crowded arena closes.
    void CheckTenthPlayer(PlayerController* tenthPlayer);
    // The player left the match's result: the scoreboard's clock stops.
    void StopCheckingScoreBoard();
    // Every active cell of the roster dies, with no eater (closings, a won tag match).
    void KillActiveCells();

    // --- Modes, leader ---
    void ChangeGameMode();
    PlayerController* GetFirstPlayer();
    int32_t GetFirstPlayerScore() override;
    void CheckFirstPlayer();

    // --- Combat ---
    void CollisionBetweenPlayers(PlayerController* player1, PlayerController* player2) override;
    void CheckDeadPlayerBattleRoyale() override;

    // --- Progression ---
    int32_t GetPlayerLevel();
    void CheckPlayerSkill();
    void CheckPlayerUsedSkin();
    int32_t CalculateEarnCoin(int32_t lastScore, int32_t totalKills, int32_t battleRoyalePos, float timeAlive);
    int32_t CalculateEarnXP(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t battleRoyalePos);
    void ReportHighScore(int32_t lastScore);
    // The menu counts the last life's score toward the player's measured skill.
    void CheckLast5ScoreSum();

    // --- Bots' identities ---
    void SetRandomAiInfo(PlayerController* aiPlayer, int32_t maxValue) override;
    void ChangeAiNickname(PlayerController* aiPlayer);
    void ChangeAINicknameFont(PlayerController* aiPlayer);
    void CheckAIRandomSkin(PlayerController* aiPlayer);
    void SetAISkill(PlayerController* aiPlayer);
    // A random label font for every cell of the roster; run once by the menu while it loads.
    void InitNickNameFonts();
    static SkinType GetSkinType(const std::string& skinName);

    // --- What the match's parts hold, as the cells and the bots ask for it ---
    bool IsMovingSafeArea() const override { return safeZone.isMovingSafeArea; }
    bool IsLastSafeAreaStage() const override { return safeZone.isLastSafeAreaStage; }
    std::array<int32_t, 2> BattleRoyaleAreaRangeX() const override { return safeZone.battleRoyaleAreaRangeX; }
    std::array<int32_t, 2> BattleRoyaleAreaRangeY() const override { return safeZone.battleRoyaleAreaRangeY; }
    Transform* SafeAreaPivot() const override { return safeZone.safeAreaPivotTransform; }
    Vector3 PlayerInputDirection() const override { return playerInput.Direction(); }
    float CameraTargetSize(float mass) const override;

    // --- Break time and connection ---
    void SetBreakTimeOn();
    void SetBreakTimeOff();
    void CheckInternetConnectionInGame();
    void CheckBreakTime(float currentBreakTime) override { breakTime.Check(*this, currentBreakTime); }
    void ContinueBreakTime() override { breakTime.Continue(*this); }
    void EndBreakTimeIfOn() override { breakTime.EndIfOn(*this); }
    bool AreAdsEnabled() const override;
    // Whether the network is reachable now (the menu asks before a match).
    bool CheckInternetConnection();

    // --- Free coins ---
    // Downloads the maker's games list; once it arrives whole, InitFreeCoinPanel builds the cards.
    void GetMyGamesJSON();
    // Builds the free-coin cards from the downloaded list, across frames (the icons come one at a time).
    void InitFreeCoinPanel();

    // --- Services ---
    void CheckGDPR();
    void InitPlugins();
    void InitFirebase();
    void InitFacebook();
    void InitOneSignal();
    void InitCallback();
    void OnHideUnity(bool isGameShown);
    void OneSignalHandleNotificationOpened(const PushService::OpenedResult& result) override;
    void InitGooglePlayGames();
    void InitNotifications();
    void SetLocalNotification(LocalNotifType notifType);
    void RequestAndroidReview();
    void LaunchedAndroidInAppReview();
    // Design events: the id is the event's prefix followed by the value. The callers test and
    // write the once-only flags and counters themselves.
    void GA_GameModeEvent(const std::string& pEventName);
    void GA_PlayerSkillEvent(const std::string& pEventName);
    void GA_MaxScoreEvent(const std::string& pEventName);
    void GA_PlayerLevelEvent(const std::string& pEventName);
    void GA_SkinCounterEvent(const std::string& pEventName);
    void GA_FontCounterEvent(const std::string& pEventName);
    void GA_SkinTypeEvent(const std::string& pEventName);
    void GA_SpinWheelCounterEvent(const std::string& pEventName);
    void GA_RateUsEvent();

private:
    void Initialize();
    void SpawnPlayer();
    void SetDefaultPrefs();
    Sequence DeadCameraAnimation(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t lastMass,
                                 int32_t battleRoyalePos);
    Sequence RestartingGame();
    void CheckBattleRoyaleClosingArena();
    uint32_t matchSerial_ = 0;  // grows at every match start
    SequenceHandle battleRoyaleClosing_ = 0;
    SequenceHandle closingCountdown_ = 0;
    Sequence ClosingArenaCountdown();
    void TagWon(TagModeColor color);
    Sequence TagMatchWon();
    Sequence CloseBattleRoyaleArena();
    void RerollBot(PlayerController* bot, int32_t maxValue);
    void CheckSkillPlayCount();
    void BreakTimeAI();
    void FailedConnectionEndGame();
    void ConnectionLost();
};
