/*
 * Runs the match from app start-up to the result: it builds one roster of cells, reuses it for
 * each match, and tells the menu, interface and listeners about changes through MatchEvents and
 * MatchListener. StartGame either keeps the running server or has ChangeGameMode build a new one,
 * by comparing lastGameMode and joinSameServerCount. Timers and coroutines then watch the
 * scoreboard, the connection and the closing of the arena. They end a match by damaging cells, and
 * EndGame turns the local player's last life into a delayed result. Bot identities, rewards,
 * analytics and service start-up are handed to helpers.
 */
#include "match/GameManager.h"
#include "arena/FarmManager.h"
#include "bots/AiController.h"
#include "bots/BotIdentity.h"
#include "cells/PlayerController.h"
#include "match/FollowCamera.h"
#include "game/ItemCatalogue.h"
#include "game/MatchEvents.h"
#include "game/MatchListener.h"
#include "match/Progression.h"
#include "match/UpdateManager.h"
#include "match/Wallet.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Mathf.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/WallClock.h"
#include "services/AdsManager.h"
#include "services/AnalyticsEvents.h"
#include "services/ReviewFlow.h"
#include "services/ServiceStartup.h"
#include "services/LocalNotifications.h"
#include "platform/GameServices.h"
#include <algorithm>

GameManager* GameManager::instance = nullptr;

// The first manager built becomes the singleton; a later one leaves the pointer alone.
GameManager::GameManager(GameObject* owner) : ServiceHost(owner) {
    // As soon as the scene exists: the screen never sleeps and frames come at most 60 a second.
    Application::neverSleep = true;
    Application::targetFrameRate = 60;
    // Last is the marker for no server yet. It differs from each playable mode, so the first
    // StartGame goes through ChangeGameMode instead of joining a server that was never set up.
    lastGameMode = GameMode::Last;
    safeZone.safeAreaStartSize = 0.18f;
    playerList.clear();
    if (!instance) instance = this;
    owner->scene->AddUpdate(this);
    owner->scene->AddFixedUpdate(this);
    // Invoke, InvokeRepeating and CancelInvoke in this class find their target by these strings. A
    // name must be spelled the same here and at the call, because the compiler cannot check it.
    RegisterMethod("CheckInternetConnectionInGame", [this] { CheckInternetConnectionInGame(); });
    RegisterMethod("FailedConnectionEndGame", [this] { FailedConnectionEndGame(); });
    RegisterMethod("CheckScoreBoard", [this] { CheckScoreBoard(); });
    RegisterMethod("BreakTimeAI", [this] { BreakTimeAI(); });
    RegisterMethod("LaunchedAndroidInAppReview", [this] { LaunchedAndroidInAppReview(); });
}

GameManager::~GameManager() {
    // Only the manager that holds the singleton clears it, so destroying a second one does not
    // unhook the first.
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- start-up

void GameManager::Start() {
    // The order matters: the consent check comes before the plugins start, and Initialize builds
    // the roster before OnGameReady tells the listeners that the game is ready.
    CheckGDPR();
    InitPlugins();
    Initialize();
    if (AdsManager::instance) AdsManager::instance->Initialize();
    MatchEvents::Get().OnGameReady();
    if (UpdateManager::instance) UpdateManager::instance->Initialize();
}

void GameManager::Initialize() {
    // The defaults are written first, so what follows in start-up already finds a skin, a font and
    // a button layout in the saved settings.
    SetDefaultPrefs();
    SpawnPlayer();
    lastPlayerLevel = GetPlayerLevel();
    internetConnection = isNetworkReachable();
    InitNotifications();
    CheckDarkMode();
}

void GameManager::SetDefaultPrefs() {
    // Each only when the key does not exist yet: an existing value, even 0, is kept. One commit for
    // all of them: a fresh install syncs the disk once, not once per key.
    PlayerPrefs::Batch batch;
    if (!PlayerPrefs::HasKey("Skin0")) PlayerPrefs::SetInt("Skin0", 1);
    if (!PlayerPrefs::HasKey("Font0")) PlayerPrefs::SetInt("Font0", 1);
    if (!PlayerPrefs::HasKey("UsedSkin")) PlayerPrefs::SetString("UsedSkin", "Skin0");
    if (!PlayerPrefs::HasKey("UsedFont")) PlayerPrefs::SetString("UsedFont", "Font0");
    if (!PlayerPrefs::HasKey("ButtonPositions")) PlayerPrefs::SetInt("ButtonPositions", 1);
}

void GameManager::SpawnPlayer() {
    // An empty template would throw when called, so the roster stays empty and playerInGame null.
    // StartGame and the other users of playerInGame test for that.
    if (!playerPrefab) return;
    // reserve takes an unsigned size; a negative playerCount would turn into a huge request and
    // throw, hence the floor of 0.
    playerList.reserve(std::max(playerCount, 0));
    for (int i = 0; i < playerCount; ++i) {
        PlayerController* cell = playerPrefab(playersParent);
        cell->transform()->SetPosition({0.f, 0.f, 0.f});
        // Index 0 is the local player and every later index a bot. RerollBot and the team split
        // rely on playerIndex matching this creation order.
        if (i == 0) {
            cell->playerType = PlayerType::Player;
            cell->gameObject->name = "Player";
            playerInGame = cell;
            if (followCamera) followCamera->target = cell->transform();
        } else {
            cell->playerType = PlayerType::AI;
            cell->gameObject->name = "AI";
            AiController* ai = cell->gameObject->AddComponent<AiController>();
            ai->playerController = cell;
            cell->aiController = ai;
            // A starting value from the three levels 0 to 2; RerollBot draws the skill again when
            // a mode is set up.
            ai->skillLevel = static_cast<SkillLevel>(Random::Range(0, 3));
        }
        cell->playerIndex = i;
        playerList.push_back(cell);
        // Cells wait inactive until a match needs them: StartGame wakes the local one and
        // RerollBot the bots.
        cell->gameObject->SetActive(false);
    }
}

void GameManager::CheckDarkMode() {
    // Only a stored 1 means dark; any other value gives the light colours.
    bool dark = PlayerPrefs::GetInt("DarkMode") == 1;
    MatchEvents::Get().OnDarkModeChanged(dark);
    if (mainCamera) mainCamera->backgroundColor = dark ? darkModeCameraColor : lightModeCameraColor;
    for (SpriteRenderer* wall : wallSprites) wall->color = dark ? darkModeWallColor : lightModeWallColor;
}

void GameManager::RefreshLanguage() {
    MatchEvents::Get().OnLanguageChanged();
}

// ---------------------------------------------------------------- match start and end

void GameManager::StartGame() {
    // Begins a match in the mode chosen in the menu. State and flags are reset first, then the
    // arena is kept or rebuilt, and only then does the local cell enter it. RestartingGame uses
    // the same path to continue a life.
    currentGameState = GameState::Game;
    currentGameMode = newGameModeMenu;
    // A new number for each match lets a coroutine that is still waiting find out that its own
    // match is over; CloseBattleRoyaleArena compares it.
    ++matchSerial_;
    CheckPlayerSkill();
    isBreakTime = false;
    isFreezeAI = false;
    isClosingArena = false;
    isStartedBattleRoyale = false;
    MatchEvents::Get().OnMatchStarting();
    // The scoreboard's clock first, then the match's screens (their timers come after it).
    CancelInvoke("CheckScoreBoard");
    // Battle royale has no scoreboard clock; its end is watched from Update through
    // alivePlayersCount. The cancel above keeps a clock left from the last match from running
    // beside this one.
    if (currentGameMode != GameMode::BattleRoyale) InvokeRepeating("CheckScoreBoard", 0.1f, 1.25f);
    MatchEvents::Get().OnMatchStarted();
    breakTime.ForgetCountdown();
    breakTime.EndIfOn(*this);
    if (FarmManager::instance) FarmManager::instance->Initialize();
    if (mainCamera) mainCamera->orthographicSize = (followCamera ? followCamera->zoom : CameraZoom{}).startSize;

    // Decides between the same server and a new one. With a maximum of 3, the first match sets the
    // count to 0 and the next three raise it to 1, 2 and 3. The match after that finds 3 >= 3,
    // sets lastGameMode to Last and so rebuilds. CloseArena and battle royale write the maximum
    // directly to force this at the next start.
    if (joinSameServerCount >= joinSameServerMaxCount) lastGameMode = GameMode::Last;
    if (lastGameMode != currentGameMode) {
        joinSameServerCount = 0;
        ChangeGameMode();
    } else if (currentGameMode != GameMode::Tag) {
        // Tag is not counted: its server stays until a colour has won, when TagMatchWon resets
        // lastGameMode.
        joinSameServerCount += 1;
    }
    lastGameMode = currentGameMode;

    // Without a local cell the arena is still set up, but no progression event is sent and no
    // connection check starts.
    if (!playerInGame) return;
    playerInGame->gameObject->SetActive(true);
    std::string usedFont = PlayerPrefs::GetString("UsedFont");
    const FontItemData* font = catalogue ? catalogue->FindFont(usedFont) : nullptr;
    if (!font && catalogue) {
        // A saved font that the catalogue no longer has: wear the default one.
        Log::Warning("saved font '" + usedFont + "' is not in the catalogue; using Font0");
        font = catalogue->FindFont("Font0");
    }
    CheckPlayerUsedSkin();
    playerInGame->ChangeNickNameFont(font ? font->fontValue : std::string());
    playerInGame->Initialize();
    // The bigger start is written after Initialize, on the cell as it enters the match, and the
    // flag is cleared so that it serves one start only.
    if (isStartBigger) {
        playerInGame->currentMass = startBiggerMass;
        playerInGame->CheckInfo();
        isStartBigger = false;
    }
    if (mainCamera) {
        Vector3 p = playerInGame->transform()->position();
        Transform* cam = mainCamera->transform();
        // The camera jumps to the cell in x and y but keeps its own z, its distance from the flat
        // arena.
        cam->SetPosition({p.x, p.y, cam->position().z});
    }
    AnalyticsEvents::ProgressionStart(services);
    lastPauseTime = static_cast<float>(scene().time.realtimeSinceStartup());
    lastPlayerLevel = GetPlayerLevel();
    // Cancelling first keeps a single repeating test alive, even when a life is continued before
    // the old timer was stopped.
    CancelInvoke("CheckInternetConnectionInGame");
    InvokeRepeating("CheckInternetConnectionInGame", 5.f, 5.f);
    MatchListener::Get().OnMatchStarted();
}

// Takes the figures of the finished life. The coroutine works on its own copies and shows the
// result later, while the lastPlayer fields keep the figures for RestartingGame and
// CheckLast5ScoreSum.
void GameManager::EndGame(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t lastMass, int32_t bombCount,
                          int32_t battleRoyalePos) {
    AnalyticsEvents::ProgressionComplete(services, lastScore);
    AnalyticsEvents::MaxScoreMilestone(services, lastScore);
    StartCoroutine(DeadCameraAnimation(lastScore, totalKills, timeAlive, lastMass, battleRoyalePos));
    lastPlayerMaxScore = lastScore;
    lastPlayerMass = lastMass;
    lastPlayerTotalKill = totalKills;
    lastPlayerBombCount = bombCount;
    lastPlayerTimeAlive = timeAlive;
}

Sequence GameManager::DeadCameraAnimation(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t lastMass,
                                          int32_t battleRoyalePos) {
    // The result waits for the death to be seen: a pause, a zoom to half the view size, then the
    // ad. Only after these are the record, the coins and the XP worked out and sent together in
    // OnMatchEnded.
    co_await WaitSeconds{0.7f};
    if (mainCamera) {
        float target = mainCamera->orthographicSize * 0.5f;
        float t = 0.f;
        do {
            // Each frame moves on from the size already reached, not from the first one, so the
            // zoom nears its target well before t reaches 1. At 0.8 per second the loop lasts
            // about 1.25 seconds; the first pass, with t at 0, changes nothing.
            mainCamera->orthographicSize = Mathf::Lerp(mainCamera->orthographicSize, target, t);
            co_await NextFrame{};
            t += scene().time.deltaTime() * 0.8f;
        } while (t < 1.f);
    }
    if (AdsManager::instance) AdsManager::instance->CheckAdProperties(timeAlive >= 30.f);
    // At most ten waits of 0.2 seconds, 2 seconds in all, so an ad flag that stays set cannot hold
    // back the result. The instance is tested again on every pass because it may go away during a
    // wait.
    for (int waits = 0; AdsManager::instance && AdsManager::instance->isShowingInterstitialEnd && waits < 10; ++waits)
        co_await WaitSeconds{0.2f};
    if (PlayerPrefs::GetInt("PopupRated") == 0 && timeAlive > 60.f && lastScore > 1000) MatchEvents::Get().OnRateUsDue();
    ReportHighScore(lastScore);
    // This call also pays the coins into the wallet, while the XP below is only calculated and
    // travels with the result.
    int32_t coins = CalculateEarnCoin(lastScore, totalKills, battleRoyalePos, timeAlive);
    int32_t xp = CalculateEarnXP(lastScore, totalKills, timeAlive, battleRoyalePos);
    MatchEvents::Get().OnMatchEnded({lastScore, totalKills, timeAlive, coins, lastMass, xp, battleRoyalePos});
    CancelInvoke("CheckInternetConnectionInGame");
    // Very short lives, 11 seconds or less, do not count toward the spin wheel.
    if (timeAlive > 11.f) showSpinWheelCount += 1;
}

void GameManager::RestartGame() { StartCoroutine(RestartingGame()); }

Sequence GameManager::RestartingGame() {
    // Continuing a life is not a new join: this takes off the one that StartGame adds when the
    // mode is unchanged. It also lifts a count standing at the maximum just below it, so the
    // player returns to the same arena instead of a rebuilt one.
    joinSameServerCount -= 1;
    co_await WaitSeconds{0.15f};
    StartGame();
    if (playerInGame) {
        // StartGame has just initialised the cell as for a fresh life, so the saved figures must
        // be put back after it, not before. CheckInfo then runs with the restored values.
        playerInGame->currentMass = lastPlayerMass;
        playerInGame->totalKill = lastPlayerTotalKill;
        playerInGame->bombCount = lastPlayerBombCount;
        playerInGame->maxScore = lastPlayerMaxScore;
        playerInGame->timeAlive = lastPlayerTimeAlive;
        playerInGame->CheckInfo();
    }
    MatchEvents::Get().OnLifeContinued();
}

void GameManager::Update() {
    const bool inGame = currentGameState == GameState::Game;
    // The zone moves first, then the end of the match is tested; both depend on the flag that
    // ChangeGameMode sets when it builds a battle royale.
    safeZone.Step(scene().time.deltaTime(), isStartedBattleRoyale, inGame);
    if (isStartedBattleRoyale && inGame) CheckBattleRoyaleClosingArena();
}

void GameManager::FixedUpdate() { playerInput.FixedStep(playerInGame, isBreakTime); }

void GameManager::CheckBattleRoyaleClosingArena() {
    // One closing at a time: while the clock stands still (an ad on screen) one started every
    // frame would pile up, and the first to end does all that the others would.
    if (alivePlayersCount <= 1 && !scene().sequences.IsRunning(battleRoyaleClosing_))
        battleRoyaleClosing_ = StartCoroutine(CloseBattleRoyaleArena());
}

Sequence GameManager::CloseBattleRoyaleArena() {
    // A closing belongs to the match that began it: one still waiting when the next match has
    // started (a quick restart) must not end that one.
    const uint32_t match = matchSerial_;
    co_await WaitSeconds{1.f};
    if (match == matchSerial_) KillActiveCells();
}

void GameManager::KillActiveCells() {
    // A null eater marks a death that feeds nobody. The loop walks playerList itself, so nothing
    // that TakingDamage sets off may add or remove roster entries.
    for (PlayerController* p : playerList)
        if (p->gameObject->activeSelf()) p->TakingDamage(nullptr);
}

void GameManager::CloseArena() {
    isClosingArena = true;
    // At the maximum, the next StartGame sees the server as used up and builds a new one.
    joinSameServerCount = joinSameServerMaxCount;
    if (playerInGame) playerInGame->currentBreakTime = 0.f;
    MatchEvents::Get().OnArenaClosing();
    // The handle is kept so that CloseArenaNow can find and stop the countdown.
    closingCountdown_ = StartCoroutine(ClosingArenaCountdown());
}

Sequence GameManager::ClosingArenaCountdown() {
    // Announces 3, 2 and 1 a second apart, then 0, so the cells die three seconds after
    // CloseArena.
    for (int32_t left = 3; left >= 1; --left) {
        MatchEvents::Get().OnClosingCountdown(left);
        MatchListener::Get().OnCountdown(MatchListener::Countdown::ClosingArena, left);
        co_await WaitSeconds{1.f};
    }
    MatchEvents::Get().OnClosingCountdown(0);
    ClosingArena();
}

void GameManager::CloseArenaNow() {
    // Does nothing unless a countdown is running. The coroutine is stopped before ClosingArena is
    // called, otherwise it would run on and kill the cells a second time.
    if (!scene().sequences.IsRunning(closingCountdown_)) return;
    StopCoroutine(closingCountdown_);
    MatchEvents::Get().OnClosingCountdown(0);
    ClosingArena();
}

void GameManager::ClosingArena() { KillActiveCells(); }

// ---------------------------------------------------------------- modes and the leader

void GameManager::RerollBot(PlayerController* bot, int32_t maxValue) {
    // Turns an existing bot into a new opponent without building a new cell: name, font, skin and
    // skill are drawn first, then the cell is initialised.
    bot->gameObject->SetActive(false);
    ChangeAiNickname(bot);
    bot->gameObject->SetActive(true);
    // The local player holds index 0, so the font is drawn again for bots 1 to 14 at most.
    if (bot->playerIndex <= 14) ChangeAINicknameFont(bot);
    CheckAIRandomSkin(bot);
    if (currentGameMode == GameMode::BattleRoyale) BotIdentity::DrawBattleRoyaleSkill(*bot, currentPlayerSkill);
    else SetAISkill(bot);
    bot->Initialize();
    // The mass comes after Initialize, in the same order StartGame and RestartingGame follow when
    // they set a mass of their own.
    SetRandomAiInfo(bot, maxValue);
}

void GameManager::ChangeGameMode() {
    // maxValue is handed on to the mass draw of each bot: 2000 in the open modes, 200 in battle
    // royale.
    auto rerollAll = [this](int32_t maxValue) {
        for (PlayerController* p : playerList)
            if (p->playerType == PlayerType::AI) RerollBot(p, maxValue);
    };
    if (currentGameMode != GameMode::Last) MatchListener::Get().OnServerSetUp();
    switch (currentGameMode) {
        case GameMode::FFA:
            if (battleRoyaleObjects) battleRoyaleObjects->SetActive(false);
            MatchEvents::Get().OnModeSetUp(currentGameMode, Vector2{});
            rerollAll(2000);
            break;
        case GameMode::Teams: {
            if (battleRoyaleObjects) battleRoyaleObjects->SetActive(false);
            MatchEvents::Get().OnModeSetUp(currentGameMode, Vector2{});
            int half = static_cast<int>(playerList.size()) / 2;
            // One draw decides for the whole roster which half is red. With 0.7 the first half
            // becomes blue and the second red; with 0.3 it is the other way round. An odd roster
            // gives the second half one cell more.
            float v = Random::value();
            for (PlayerController* p : playerList) {
                bool firstHalf = p->playerIndex < half;
                p->currentTeamModeColor = (firstHalf != (v > 0.5f)) ? TeamModeColor::Red : TeamModeColor::Blue;
                if (p->playerType == PlayerType::AI) RerollBot(p, 2000);
            }
            break;
        }
        case GameMode::Tag: {
            if (battleRoyaleObjects) battleRoyaleObjects->SetActive(false);
            MatchEvents::Get().OnModeSetUp(currentGameMode, Vector2{});
            int colours = std::max(tagModeColorCount, 1);
            // Most cells a colour takes before it closes. With 30 cells and 4 colours the cap is
            // 7: 28 cells fill all four, then the colours open again for the last two. The floors
            // of 1 prevent a division by zero and a cap of 0.
            int cap = std::max(static_cast<int>(playerList.size()) / colours, 1);
            std::array<int, 4> counts{};
            std::array<TagModeColor, 4> open{TagModeColor::Blue, TagModeColor::Red, TagModeColor::Green, TagModeColor::Purple};
            int openCount = 4;
            for (PlayerController* p : playerList) {
                if (openCount == 0) {
                    // A roster that does not split evenly: the colours open again for the rest.
                    counts.fill(0);
                    openCount = 4;
                    open = {TagModeColor::Blue, TagModeColor::Red, TagModeColor::Green, TagModeColor::Purple};
                }
                int pick = Random::Range(0, openCount);
                TagModeColor c = open[pick];
                p->temporaryTagModeColor = c;
                // counts is indexed by the colour's enum value, so the four colours must have the
                // values 0 to 3.
                if (++counts[static_cast<int>(c)] >= cap) {
                    // The last open colour moves into the full one's slot, keeping the open ones
                    // in front. If Red at slot 1 fills up first, Purple takes slot 1 and the next
                    // draw is among three.
                    open[pick] = open[openCount - 1];
                    --openCount;
                }
                if (p->playerType == PlayerType::AI) RerollBot(p, 2000);
            }
            break;
        }
        case GameMode::BattleRoyale: {
            if (battleRoyaleObjects) battleRoyaleObjects->SetActive(true);
            rerollAll(200);
            // The zone is set up before OnModeSetUp because the event carries its pivot position.
            const Vector2 pivotPos = safeZone.SetUp();
            isStartedBattleRoyale = true;
            // A battle royale server serves one match: the full count makes the next StartGame
            // build a new one.
            joinSameServerCount = joinSameServerMaxCount;
            alivePlayersCount = playerCount;
            MatchEvents::Get().OnModeSetUp(currentGameMode, pivotPos);
            break;
        }
        default: break;
    }
    // The first server of each mode is reported once per install.
    static const char* const flags[] = {"GA_GameMode_FFA", "GA_GameMode_TEAM", "GA_GameMode_TAG", "GA_GameMode_BATTLEROYALE"};
    static const char* const names[] = {"FFA", "Team", "Tag", "BattleRoyale"};
    const int m = static_cast<int>(currentGameMode);
    // The mode's number indexes both tables, so their order must follow the enum. The range test
    // keeps Last, which has no entry, away from the arrays.
    if (m >= 0 && m < 4 && PlayerPrefs::GetInt(flags[m]) == 0) {
        GA_GameModeEvent(names[m]);
        PlayerPrefs::SetInt(flags[m], 1);
    }
}

PlayerController* GameManager::GetFirstPlayer() {
    PlayerController* first = nullptr;
    for (PlayerController* p : playerList)
        if (!first || p->currentMass > first->currentMass) first = p;  // ties keep roster order
    return first;
}

int32_t GameManager::GetFirstPlayerScore() {
    PlayerController* first = GetFirstPlayer();
    // An empty roster gives the lower bound. Otherwise the score is 15% of the leader's mass,
    // capped at maxMass, and held between 1000 and 5000: a mass of 20000 gives 3000, while 4000
    // gives 600 and is raised to 1000.
    if (!first) return 1000;
    float m = static_cast<float>(std::min(first->currentMass, first->maxMass));
    int32_t r = Mathf::RoundToInt(m * 0.15f);
    return std::clamp(r, 1000, 5000);
}

void GameManager::CheckScoreBoard() {
    if (currentGameMode == GameMode::FFA || currentGameMode == GameMode::Teams) {
        // The leader's mark is renewed before the ranking and its rules run.
        CheckFirstPlayer();
        const auto& ranked = arenaRules.Rank(playerList);
        // The rules need their ranks filled: fewer than three ranked cells skip the leader's rule,
        // fewer than eight the crowding test.
        if (ranked.size() >= 3) CheckFirstThreePlayer(ranked[0], ranked[1], ranked[2]);
        if (ranked.size() >= 8) CheckTenthPlayer(ranked[7]);
        MatchEvents::Get().OnScoreBoardChecked();
    } else if (currentGameMode == GameMode::Tag) {
        const std::array<int, 4> counts = arenaRules.CountTagColours(playerList);
        MatchEvents::Get().OnScoreBoardChecked();
        // One colour on every cell wins (never while a break holds the arena).
        for (int i = 0; i < 4; ++i)
            if (counts[i] >= playerCount && !isBreakTime) TagWon(static_cast<TagModeColor>(i));
    }
}

void GameManager::CheckFirstThreePlayer(PlayerController* p1, PlayerController* p2, PlayerController* p3) {
    ArenaRules::CheckFirstThreePlayer(p1, p2, p3);
}

void GameManager::CheckTenthPlayer(PlayerController* tenthPlayer) {
    if (!ArenaRules::IsCrowded(*tenthPlayer, playerInGame, isBreakTime)) return;
    // The clock must stop before the countdown. It ticks every 1.25 seconds and the countdown
    // lasts three, so a later tick could start a second closing over the first and replace its
    // handle.
    CancelInvoke("CheckScoreBoard");
    CloseArena();
}

void GameManager::StopCheckingScoreBoard() { CancelInvoke("CheckScoreBoard"); }

void GameManager::TagWon(TagModeColor color) {
    MatchEvents::Get().OnTagWon(color);
    if (playerInGame) playerInGame->currentBreakTime = 0.f;
    StartCoroutine(TagMatchWon());
    // The banner stays for four seconds and the clock ticks every 1.25, so without this cancel the
    // same win would be announced again and again.
    CancelInvoke("CheckScoreBoard");
}

Sequence GameManager::TagMatchWon() {
    // The winners' banner shows for four seconds; then every cell still alive dies, and the next
    // match builds a new server.
    co_await WaitSeconds{4.f};
    KillActiveCells();
    lastGameMode = GameMode::Last;
}

void GameManager::CheckFirstPlayer() {
    PlayerController* first = GetFirstPlayer();
    // Writing the flag on every cell also takes it from the former leader. An empty roster has no
    // leader and the loop does nothing.
    for (PlayerController* p : playerList) p->isFirst = (p == first);
}

// ---------------------------------------------------------------- combat

void GameManager::CollisionBetweenPlayers(PlayerController* player1, PlayerController* player2) {
    // Settles one contact between two cells. A shield on either side cancels it, ghosts follow a
    // rule of their own, and otherwise the heavier cell must lead by the margin that
    // eatingTolerance sets.
    if (player1->isHaveShield || player2->isHaveShield) return;
    const float m1 = static_cast<float>(player1->currentMass);
    const float m2 = static_cast<float>(player2->currentMass);
    const float T = eatingTolerance;
    // A ghost kills a circle that is light enough and drains a heavier one. With a tolerance of
    // 0.9, a ghost of mass 1000 kills below about 990; a circle of 2000 loses 18%, about 360,
    // instead. The 0.1 on absorbTimer blocks further contacts while it is not 0, so lasting
    // contact does not drain at every call.
    auto ghostOnCircle = [](PlayerController* ghost, PlayerController* circle, float mg, float mc, float tol) {
        if (ghost->absorbTimer != 0.f) return;
        if (mc < tol * 1.1f * mg) {
            circle->TakingDamage(ghost);
        } else {
            circle->EatFood(-Mathf::IntPart(mc * 0.18f));
            ghost->absorbTimer = 0.1f;
            MatchListener::Get().OnDrain(*ghost, *circle);
        }
    };
    // When both are ghosts, the first is treated as the ghost and the second as the circle.
    if (player1->currentCharacterType == CharacterType::Ghost) {
        ghostOnCircle(player1, player2, m1, m2, T);
        return;
    }
    if (player2->currentCharacterType == CharacterType::Ghost) {
        ghostOnCircle(player2, player1, m2, m1, T);
        return;
    }
    // Two cells that have both reached their largest size cannot eat each other, whatever their
    // masses.
    if (player1->GetCellSize() == player1->GetMaxCellSize() && player2->GetCellSize() == player2->GetMaxCellSize()) return;
    // With a tolerance of 0.9, 1000 eats 880 because 900 > 880, but 1000 and 950 leave each other
    // alone. While the tolerance is 1 or less, both tests cannot hold at once.
    if (T * m1 > m2) player2->TakingDamage(player1);
    if (T * m2 > m1) player1->TakingDamage(player2);
}

void GameManager::CheckDeadPlayerBattleRoyale() {
    // Update compares this count with 1 to close the arena, so it must be called exactly once for
    // each battle royale death.
    alivePlayersCount -= 1;
    MatchListener::Get().OnBattleRoyaleAlive(alivePlayersCount);
    MatchEvents::Get().OnAliveCountChanged(alivePlayersCount);
}

// ---------------------------------------------------------------- progression

int32_t GameManager::GetPlayerLevel() { return Progression::LevelFor(Wallet::XP(), levelXPValues); }

void GameManager::CheckPlayerSkill() {
    currentPlayerSkill = static_cast<SkillLevel>(PlayerPrefs::GetInt("PlayerSkill"));
    // Each measured skill is reported once per install.
    static const char* const flags[] = {"GA_PlayerSkill_Beginner", "GA_PlayerSkill_Normal", "GA_PlayerSkill_Professional"};
    static const char* const names[] = {"Beginner", "Normal", "Professional"};
    const int s = static_cast<int>(currentPlayerSkill);
    // A stored value outside 0 to 2 has no name to report, and the test comes before the value is
    // used as an index.
    if (s < 0 || s > 2 || PlayerPrefs::GetInt(flags[s]) != 0) return;
    MatchListener::Get().OnPlayerSkillReported(names[s]);
    GA_PlayerSkillEvent(names[s]);
    PlayerPrefs::SetInt(flags[s], 1);
}

void GameManager::CheckLast5ScoreSum() {
    // Must run once per life, since each call adds the score to the saved sum again.
    if (lastPlayerMaxScore <= 200) return;  // a short life does not count
    if (currentGameMode == GameMode::BattleRoyale)
        lastPlayerMaxScore = Mathf::RoundToInt(static_cast<float>(lastPlayerMaxScore) * 1.75f);
    // The weighted score stays in lastPlayerMaxScore because CheckSkillPlayCount subtracts that
    // same number. With 3000 saved and a battle royale score of 800, the score becomes 1400 and
    // the sum 4400; the rule then receives 3000 and 1400.
    PlayerPrefs::SetInt("Last5ScoreSum", PlayerPrefs::GetInt("Last5ScoreSum") + lastPlayerMaxScore);
    CheckSkillPlayCount();
}

void GameManager::CheckSkillPlayCount() {
    // The score is already in the saved sum: the rule sees the sum before it, plus the score.
    Progression::SkillRecord r{currentPlayerSkill, PlayerPrefs::GetInt("Last5ScoreSum") - lastPlayerMaxScore,
                               PlayerPrefs::GetInt("SkillPlayCount")};
    r = Progression::CountSkillScore(r, lastPlayerMaxScore);
    // The skill is saved only when the rule has reached a decision, while the sum and the play
    // count are written back every time.
    if (r.skillDecided) PlayerPrefs::SetInt("PlayerSkill", static_cast<int32_t>(r.skill));
    currentPlayerSkill = r.skill;
    skillCount = r.countSeen;
    PlayerPrefs::SetInt("Last5ScoreSum", r.sum);
    PlayerPrefs::SetInt("SkillPlayCount", r.playCount);
}

SkinType GameManager::GetSkinType(const std::string& n) {
    // The first word found wins, so a name holding both Moving and Premium counts as Moving. The
    // search is case-sensitive, and a name with none of the words, such as Skin0, is Classic.
    if (n.find("Moving") != std::string::npos) return SkinType::Moving;
    if (n.find("Premium") != std::string::npos) return SkinType::Premium;
    if (n.find("Glasses") != std::string::npos) return SkinType::Glasses;
    if (n.find("Special") != std::string::npos) return SkinType::Special;
    return SkinType::Classic;
}

void GameManager::CheckPlayerUsedSkin() {
    if (!catalogue || !playerInGame) return;
    std::string n = PlayerPrefs::GetString("UsedSkin");
    SkinType kind = GetSkinType(n);
    const SkinItemData* rec = catalogue->FindSkin(n);
    // The record must also agree with the type read from the name; a mismatch is handled like a
    // missing skin.
    if (!rec || rec->skinType != kind) {
        Log::Warning("saved skin '" + n + "' is not in the catalogue; wearing Skin0");
        rec = catalogue->FindSkin("Skin0");
        kind = SkinType::Classic;
    }
    // Without even the default skin, the cell keeps the look and type it has.
    if (!rec) return;
    if (playerInGame->eyeRenderer) playerInGame->eyeRenderer->sprite = rec->skinSprite;
    playerInGame->currentSkinType = kind;
}

int32_t GameManager::CalculateEarnCoin(int32_t lastScore, int32_t totalKills, int32_t battleRoyalePos, float timeAlive) {
    const int32_t coins = Progression::EarnCoin(lastScore, totalKills, battleRoyalePos, timeAlive,
                                                currentGameMode == GameMode::BattleRoyale);
    // This pays as well as calculates, so a second call for the same match would pay twice.
    // Listeners hear of a payment only above 0, but the coin display is refreshed in any case.
    Wallet::EarnCoins(coins);
    if (coins > 0) MatchListener::Get().OnCoinsPaid(coins);
    MatchEvents::Get().OnCoinsChanged();
    return coins;
}

int32_t GameManager::CalculateEarnXP(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t battleRoyalePos) {
    // Calculates with the number of the next level, one above the current, and leaves the stored
    // XP unchanged.
    return Progression::EarnXP(GetPlayerLevel() + 1, lastScore, totalKills, timeAlive, battleRoyalePos,
                               currentGameMode == GameMode::BattleRoyale);
}

void GameManager::ReportHighScore(int32_t lastScore) {
    const char* key = currentGameMode == GameMode::FFA     ? "FFAGameModeHighScore"
                      : currentGameMode == GameMode::Teams ? "TeamsGameModeHighScore"
                                                           : nullptr;
    // Only FFA and Teams keep a record, and an equal score is not a new one.
    if (!key || PlayerPrefs::GetInt(key) >= lastScore) return;
    PlayerPrefs::SetInt(key, lastScore);
    const std::string& board = currentGameMode == GameMode::FFA ? ffaModeLeaderboardIDAndroid : teamModeLeaderboardIDAndroid;
    MatchListener::Get().OnHighScore(board, lastScore);
    // A signed-out player's record stays local; it is not reported later.
    if (services.gameServices && services.gameServices->IsAuthenticated())
        services.gameServices->ReportScore(board, lastScore);
}

// ---------------------------------------------------------------- bots' identities

// The identities are drawn by BotIdentity; these keep the names the rest of the game calls.
void GameManager::SetRandomAiInfo(PlayerController* aiPlayer, int32_t maxValue) { BotIdentity::DrawMass(*aiPlayer, maxValue); }

void GameManager::ChangeAiNickname(PlayerController* aiPlayer) { BotIdentity::DrawNickname(*aiPlayer); }

void GameManager::ChangeAINicknameFont(PlayerController* aiPlayer) {
    if (catalogue) BotIdentity::DrawNicknameFont(*aiPlayer, catalogue->Fonts());
}

void GameManager::InitNickNameFonts() {
    // Every label gets a font once, the local cell's too (its own choice replaces it at match
    // start); bots past the rerolled part of the roster keep this one for good. Labels are drawn
    // by the world camera, so there is no canvas camera to hand over.
    for (PlayerController* p : playerList) ChangeAINicknameFont(p);
}

void GameManager::CheckAIRandomSkin(PlayerController* ai) {
    if (catalogue) BotIdentity::DrawSkin(*ai, *catalogue);
}

void GameManager::SetAISkill(PlayerController* ai) { BotIdentity::DrawSkill(*ai, currentPlayerSkill); }

// ---------------------------------------------------------------- break time, connection, services

void GameManager::SetBreakTimeOn() { isBreakTime = true; }

void GameManager::SetBreakTimeOff() {
    if (playerInGame) playerInGame->currentBreakTime = 0.f;
    isBreakTime = false;
    // The arena thaws with a moment's grace: bots hold still a second and nobody can be eaten
    // in the first instant.
    isFreezeAI = true;
    // The shield lasts 1.2 seconds and the freeze 1, so bots move again about 0.2 seconds before
    // the protection ends. CollisionBetweenPlayers ignores contacts with a shielded cell.
    for (PlayerController* p : playerList)
        if (p->gameObject->activeSelf()) p->SetShield(1.2f);
    Invoke("BreakTimeAI", 1.f);
}

void GameManager::BreakTimeAI() { isFreezeAI = false; }

bool GameManager::CheckInternetConnection() { return isNetworkReachable(); }

bool GameManager::AreAdsEnabled() const { return AdsManager::instance && AdsManager::instance->isEnabledAds; }

float GameManager::CameraTargetSize(float mass) const {
    // With no follow camera, the default zoom settings answer, as they do for the start size in
    // StartGame.
    return (followCamera ? followCamera->zoom : CameraZoom{}).TargetSize(mass);
}

// ---------------------------------------------------------------- free coins

void GameManager::GetMyGamesJSON() {
    // The request only goes out as an event here; the listeners do the loading.
    MatchEvents::Get().OnFreeCoinGamesWanted();
}

void GameManager::InitFreeCoinPanel() {
    MatchEvents::Get().OnFreeCoinPanelWanted();
}

void GameManager::CheckInternetConnectionInGame() {
    // Each failed test has its own follow-up; a connection back in time changes nothing.
    if (!CheckInternetConnection()) Invoke("FailedConnectionEndGame", 10.f);
}

void GameManager::FailedConnectionEndGame() {
    // The network is tested again ten seconds after a failed test. If it fails at 20 seconds, the
    // life ends at 30 only when the network is unreachable then too.
    if (!CheckInternetConnection()) ConnectionLost();
}

void GameManager::ConnectionLost() {
    // A follow-up can arrive after the cell has died or the player is back in the menu, because
    // only the repeating test is cancelled at the end of a match. It then does nothing.
    if (playerInGame && playerInGame->gameObject->activeSelf() && currentGameState == GameState::Game)
        playerInGame->TakingDamage(nullptr);
}

// ---------------------------------------------------------------- outside services

void GameManager::CheckGDPR() { ServiceStartup::CheckGDPR(*this); }
void GameManager::InitPlugins() { ServiceStartup::InitPlugins(*this); }
void GameManager::InitFirebase() { ServiceStartup::InitFirebase(*this); }
void GameManager::InitFacebook() { ServiceStartup::InitFacebook(*this); }
void GameManager::InitOneSignal() { ServiceStartup::InitOneSignal(*this); }
void GameManager::InitCallback() { ServiceStartup::InitCallback(*this); }
void GameManager::OnHideUnity(bool isGameShown) { ServiceStartup::OnHideUnity(*this, isGameShown); }
void GameManager::OneSignalHandleNotificationOpened(const PushService::OpenedResult&) {}
void GameManager::InitGooglePlayGames() { ServiceStartup::InitGooglePlayGames(*this); }
void GameManager::InitNotifications() { ServiceStartup::InitNotifications(*this); }

void GameManager::SetLocalNotification(LocalNotifType notifType) {
    // The enum's number is what the scheduler receives, 0 for the daily bonus and 1 for the spin
    // wheel, so the values must not be renumbered on one side alone.
    LocalNotifications::Schedule(services.notifications, static_cast<int32_t>(notifType), WallClock::Now());
}

// The request runs as a coroutine on this manager, so the call returns before the review flow is
// finished.
void GameManager::RequestAndroidReview() { StartCoroutine(ReviewFlow::RequestAndroidInAppReview(*this)); }
void GameManager::LaunchedAndroidInAppReview() { ReviewFlow::LaunchedAndroidInAppReview(); }

// The colon belongs to the prefix, so FFA is sent as GameMode:FFA. ChangeGameMode tests and sets
// the once-only flag around this call.
void GameManager::GA_GameModeEvent(const std::string& v) { AnalyticsEvents::Design(services, "GameMode:", v); }
void GameManager::GA_PlayerSkillEvent(const std::string& v) { AnalyticsEvents::Design(services, "PlayerSkill:", v); }
void GameManager::GA_MaxScoreEvent(const std::string& v) { AnalyticsEvents::Design(services, "MaxScore:", v); }
void GameManager::GA_PlayerLevelEvent(const std::string& v) { AnalyticsEvents::Design(services, "PlayerLevel:", v); }
void GameManager::GA_SkinCounterEvent(const std::string& v) { AnalyticsEvents::Design(services, "UnlockedSkinCount:", v); }
void GameManager::GA_FontCounterEvent(const std::string& v) { AnalyticsEvents::Design(services, "UnlockedFontCount:", v); }
void GameManager::GA_SkinTypeEvent(const std::string& v) { AnalyticsEvents::Design(services, "UnlockedSkinType:", v); }
void GameManager::GA_SpinWheelCounterEvent(const std::string& v) {
    AnalyticsEvents::Design(services, "FreeSpinWheelCount:", v);
}
void GameManager::GA_RateUsEvent() { AnalyticsEvents::Design(services, "RateUs", ""); }
