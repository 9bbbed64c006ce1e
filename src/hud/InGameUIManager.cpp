/*
 * Joins the match to its on-screen interface: match events come in through the On... handlers,
 * which pass them to the panel objects, and button clicks go back out to the GameManager, the
 * local player's cell, the ads and the wallet. Build creates the widgets once and leaves them
 * hidden; Initialize shows them and starts the polling timers for each match; EndGame stops those
 * timers. Most work is skipped while root_ is null, that is, before Build. The texts come from
 * cached formats, which RefreshTexts reloads when the language changes.
 */
#include "hud/InGameUIManager.h"
#include "cells/PlayerController.h"
#include "hud/VirtualJoystick.h"
#include "match/GameManager.h"
#include "game/MatchListener.h"
#include "match/Wallet.h"
#include "menu/MenuUIManager.h"
#include "services/AdsManager.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Mathf.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widget.h"
#include <algorithm>

InGameUIManager* InGameUIManager::instance = nullptr;

// The first manager made becomes the shared instance and later ones leave it alone. The names
// registered here are the ones Initialize and EndGame pass to InvokeRepeating and CancelInvoke, so
// the strings must match exactly.
InGameUIManager::InGameUIManager(GameObject* owner) : Component(owner) {
    if (!instance) instance = this;
    RegisterMethod("CheckPlayerUI", [this] { CheckPlayerUI(); });
    RegisterMethod("CheckPlayerLocationMiniMap", [this] { CheckPlayerLocationMiniMap(); });
    RegisterMethod("CheckBattleRoyaleSafeAreaTime", [this] { CheckBattleRoyaleSafeAreaTime(); });
}

// Unsubscribing keeps the events from reaching a destroyed object. The shared pointer is cleared
// only by the manager it points to.
InGameUIManager::~InGameUIManager() {
    MatchEvents::Unsubscribe(this);
    if (instance == this) instance = nullptr;
}

void InGameUIManager::OnDarkModeChanged(bool dark) { CheckDarkMode(dark); }

void InGameUIManager::OnLanguageChanged() { RefreshTexts(); }

void InGameUIManager::OnMatchStarted() { Initialize(); }

// Every mode but battle royale gets the score board. The pivot is passed on, but the map does not
// use it.
void InGameUIManager::OnModeSetUp(GameMode mode, Vector2 battleRoyalePivot) {
    if (mode == GameMode::BattleRoyale) InitBattleRoyaleMap(battleRoyalePivot);
    else InitScoreBoard();
}

void InGameUIManager::OnLocalScoreChanged() { CheckScoreText(); }

void InGameUIManager::OnKillNotice(const std::string& victim) {
    ShowCustomNotification(NotificationType::KillNotification, victim, TagModeColor::Red);
}

void InGameUIManager::OnMatchEnded(const MatchResult& r) {
    ShowPlayerStatisticPanel(r.lastScore, r.totalKills, r.timeAlive, r.coins, r.lastMass, r.xp, r.battleRoyalePos);
}

// Uses up the continue for this match. It has to arrive after Initialize, which sets isLife back
// to true; otherwise the statistic panel could offer a second one.
void InGameUIManager::OnLifeContinued() { isLife = false; }

// Whatever is not Boost is taken as the bomb.
void InGameUIManager::OnAbilityCooldown(Ability ability, float secondsLeft) {
    if (ability == Ability::Boost) CheckBoostButtonImageFill(secondsLeft);
    else CheckBombButtonImageFill(secondsLeft);
}

void InGameUIManager::OnAliveCountChanged(int32_t) { CheckBattleRoyaleAlivePlayers(); }

void InGameUIManager::OnZoneStageChanged(int32_t) { CheckBattleRoyaleMapSize(); }

// Other kinds of rewarded ad are ignored here; this one runs the same path as a continue bought
// with coins.
void InGameUIManager::OnRewardedAdPaid(RewardedAd kind) {
    if (kind == RewardedAd::Life) SuccessVideoAds();
}

// 3, 2 and 1 are shown as numbers; zero or less takes the disc away.
void InGameUIManager::OnClosingCountdown(int32_t secondsLeft) {
    if (!root_) return;
    if (secondsLeft > 0) closingArenaPanel_.Show(secondsLeft);
    else closingArenaPanel_.Hide();
}

void InGameUIManager::OnScoreBoardChecked() { CheckScoreBoard(); }

void InGameUIManager::OnTagWon(TagModeColor color) {
    ShowCustomNotification(NotificationType::TagModeEndNotification, std::string(), color);
}

void InGameUIManager::OnBreakCountdown(float seconds) { ShowBreakTimeNotification(seconds); }

void InGameUIManager::OnBreakCountdownHidden() { HideBreakTimeNotification(); }

void InGameUIManager::OnBreakStarted() { ShowBreakTimePanel(); }

void InGameUIManager::OnBreakEnded() { HideBreakTimePanel(); }

// To be called once, before the first match. The panels receive this manager by reference for
// their click handlers.
void InGameUIManager::Build(Widget& root, const Look& look, const SafeZone& zone) {
    root_ = &root;
    // Only the shared instance listens, so a second manager does not answer each event again.
    if (instance == this) MatchEvents::Subscribe(this);
    // Later children draw on top: the controls lowest, the panels highest.
    controls_.Build(*this, root, look.controls);
    scorePanel_.Build(root, look.score);
    scoreBoard_.Build(root, look.scoreBoard);
    battleRoyaleMap_.Build(root, look.map, look.arena, zone);
    notifications_.Build(root, look.notifications);
    closingArenaPanel_.Build(root, look.closing);
    // The panels open over everything else, behind a dimming layer; a blocker over them catches
    // touches while one slides in.
    auto* panels = root.AddChild<Widget>("panels");
    panels->anchorMin = {0.f, 0.f};
    panels->anchorMax = {1.f, 1.f};
    panels->sizeDelta = {0.f, 0.f};
    exitPanel_.Build(*this, root, *panels, look.exit);
    breakPanel_.Build(*this, root, *panels, look.breakTime);
    // The HUD pieces of the exit and break panels were added to root after this layer, so it has
    // to be moved back above them.
    panels->SetAsLastSibling();
    panelSlider_.Build(*panels, look.dim);
    statisticPanel_.Build(*this, *panels, look.statistic);
    // The exit and break cards were built before the dimming layer and would lie beneath it.
    // Moving them up gives the order dimmer, statistic, exit, break, and the blocker built next
    // goes over them all.
    exitPanel_.panel().SetAsLastSibling();
    breakPanel_.panel().SetAsLastSibling();
    panelSlider_.BuildBlocker(*panels);
    root.SetActive(false);
}

// Readies the interface for a match and may run again without EndGame in between: the old timers
// are cancelled first, so they never stack up. With no GameManager it falls back to free-for-all.
void InGameUIManager::Initialize() {
    GameManager* gm = GameManager::instance;
    const GameMode mode = gm ? gm->currentGameMode : GameMode::FFA;
    CancelInvoke("CheckPlayerLocationMiniMap");
    CancelInvoke("CheckBattleRoyaleSafeAreaTime");
    CancelInvoke("CheckPlayerUI");
    if (root_) root_->SetActive(true);
    if (mode == GameMode::BattleRoyale) {
        scoreBoard_.Show(false);
        battleRoyaleMap_.Show(true);
        // The marker moves about seven times a second, while the zone's text, counted in whole
        // seconds, needs only one update a second.
        InvokeRepeating("CheckPlayerLocationMiniMap", 0.15f, 0.15f);
        InvokeRepeating("CheckBattleRoyaleSafeAreaTime", 1.f, 1.f);
    } else {
        scoreBoard_.Show(true);
        battleRoyaleMap_.Show(false);
    }
    InvokeRepeating("CheckPlayerUI", 0.2f, 0.2f);
    // The language may have changed since the last match.
    if (textRevision_ != Localization::Revision()) RefreshTexts();
    // Read again at each match start, so a side chosen in between takes effect.
    CheckButtonPositions();
    notifications_.Hide();
    if (root_) controls_.Show();
    // Undoes what the last match left behind: the used continue here, and below it the pause
    // button that OnLocalCellDied switched off.
    isLife = true;
    if (exitPanel_.pauseButton()) exitPanel_.pauseButton()->interactable = true;
    if (IsBreakTimeNotificationShown()) HideBreakTimeNotification();
}

// Looks the formats up once per language rather than at each use; {0} and {1} are filled in later.
// Anything already on screen keeps its old words until it is written again, which RefreshTexts
// sees to.
void InGameUIManager::CheckLocalizationTextFormat() {
    killNotificationTextFormat = Localization::Get("Killed : {0}");
    TagModeEndNotificationTextFormat = Localization::Get("{0} Has Won The Game !");
    scoreBoardTagModeTextFormat = Localization::Get("{0} - {1} Player");
    battleRoyaleAreaShrinkTextFormat = Localization::Get("Safe Area shrinks in : {0}");
    battleRoyaleAreaShrinkingTextFormat = Localization::Get("Safe Area is shrinking");
    battleRoyaleAlivePlayersTextFormat = Localization::Get("Alive Players : {0}");
}

void InGameUIManager::InitScoreBoard() {
    GameManager* gm = GameManager::instance;
    if (!gm || !root_) return;
    scoreBoard_.Init(gm->currentGameMode, gm->tagModeColorCount, scoreBoardDefaultColor);
}

// The rankings already hold the order for free-for-all and teams, whereas tag counts its players
// afresh. Battle royale falls through with nothing to do.
void InGameUIManager::CheckScoreBoard() {
    GameManager* gm = GameManager::instance;
    if (!gm || !root_) return;
    if (gm->currentGameMode == GameMode::FFA || gm->currentGameMode == GameMode::Teams)
        scoreBoard_.ShowRanking(gm->arenaRules.ranking(), gm->playerInGame, gm->currentGameMode == GameMode::Teams);
    else if (gm->currentGameMode == GameMode::Tag)
        ShowTagCounts();
}

void InGameUIManager::ShowTagCounts() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    std::array<int, 4> counts{};
    // The colour's number is used directly as an index, so it must lie between 0 and 3.
    for (const PlayerController* p : gm->playerList) ++counts[static_cast<int>(p->currentTagModeColor)];
    for (int i = 0; i < 4; ++i) scoreBoard_.ShowTagCount(i, static_cast<TagModeColor>(i), counts[i], scoreBoardTagModeTextFormat);
}

// The timers are cancelled before the root_ test, so they stop even when no widgets were built. It
// neither hides root_ nor changes the game state; callers do that.
void InGameUIManager::EndGame() {
    GameManager* gm = GameManager::instance;
    if (gm) gm->StopCheckingScoreBoard();
    CancelInvoke("CheckPlayerLocationMiniMap");
    CancelInvoke("CheckPlayerUI");
    CancelInvoke("CheckBattleRoyaleSafeAreaTime");
    if (!root_) return;
    controls_.ReleaseStick();
    // Leaving during the countdown closes the arena at once.
    if (gm && gm->isClosingArena && closingArenaPanel_.shown()) gm->CloseArenaNow();
}

void InGameUIManager::CheckDarkMode(bool dark) {
    Color bg = dark ? darkModeButtonsBackgroundColor : lightModeButtonsBackgroundColor;
    Color img = dark ? darkModeButtonsImageColor : lightModeButtonsImageColor;
    // Turns the 0 to 1 alpha into a byte and drops the fraction: 0.5 becomes 127. Later calls that
    // enable a button restore its icon to this alpha.
    buttonsImageDefaultAlpha = static_cast<uint8_t>(img.a * 255.f);
    // Set before the root_ test because notices and the score board read it later, even if the
    // mode was chosen before Build.
    scoreBoardDefaultColor = dark ? darkModePanelColor : lightModePanelColor;
    if (!root_) return;
    controls_.ApplyColors(bg, img);
    closingArenaPanel_.SetColor(scoreBoardDefaultColor);
    exitPanel_.SetPauseColor(scoreBoardDefaultColor);
    exitPanel_.SetDark(dark);
    statisticPanel_.SetDark(dark);
    breakPanel_.SetColor(scoreBoardDefaultColor);
    GameManager* gm = GameManager::instance;
    battleRoyaleMap_.SetColors(dark ? darkModePanelColor : lightModeBattleRoyalePanelColor,
                               gm ? (dark ? gm->backgroundDark : gm->backgroundLight) : std::string());
}

void InGameUIManager::CheckScoreText() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->playerInGame) scorePanel_.Show(gm->playerInGame->currentMass);
}

// A kill notice gives way to the break countdown and is dropped, not queued; its listener call is
// skipped too. A tag win is shown regardless.
void InGameUIManager::ShowCustomNotification(NotificationType type, const std::string& name, TagModeColor winColor) {
    if (!root_) return;
    if (type == NotificationType::KillNotification) {
        if (IsBreakTimeNotificationShown()) return;
        MatchListener::Get().OnKillNotification();
    }
    const Color banner = type == NotificationType::TagModeEndNotification ? scoreBoard_.ColorOf(winColor) : scoreBoardDefaultColor;
    // The parts are remembered rather than the finished sentence, so that RefreshTexts can compose
    // it again in another language.
    notice_ = {type, name, winColor};
    StartCoroutine(notifications_.Show(type, NoticeText(type, name, winColor), banner));
}

std::string InGameUIManager::NoticeText(NotificationType type, const std::string& name, TagModeColor winColor) const {
    // Indexed by the colour's number, so the order must follow the TagModeColor enum. The words
    // are themselves phrases to translate.
    static const char* const colours[] = {"BLUE", "RED", "GREEN", "PURPLE"};
    if (type == NotificationType::TagModeEndNotification)
        return Localization::Format(TagModeEndNotificationTextFormat, {Localization::Get(colours[static_cast<int>(winColor)])});
    if (type == NotificationType::KillNotification) return Localization::Format(killNotificationTextFormat, {name});
    return {};
}

// Fills and opens the end-of-match card, then works out whether a continue can be offered. The
// listener is told first, even if there is no interface to show.
void InGameUIManager::ShowPlayerStatisticPanel(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t coins,
                                               int32_t lastMass, int32_t xp, int32_t battleRoyalePos) {
    MatchListener::Get().OnStatisticPanel();
    GameManager* gm = GameManager::instance;
    if (!root_ || !gm) return;
    const GameMode mode = gm->currentGameMode;
    statisticPanel_.Fill({lastScore, totalKills, coins, lastMass, xp, battleRoyalePos, timeAlive}, mode);
    PanelAnimationIn(statisticPanel_.panel());
    // The exit card lies above this one and would cover it. Its slide is stopped before it is
    // hidden, so that the slide cannot go on moving a parked card.
    if (exitPanel_.shown()) {
        panelSlider_.Stop(exitPanel_.panel());
        exitPanel_.Hide();
    }
    CheckLevelBar();
    // The bar starts from the level before this match's XP is saved.
    StartCoroutine(XPAnimation(xp));
    // The returned amount is kept for a continue, which has to take back what was saved.
    const int32_t savedXP = statisticPanel_.SaveXP(xp, gm->levelXPValues);
    // Once per match, while the life was not too big and the arena stays open, and never in
    // tag or battle royale. The coin continue asks the same and a balance of 1000.
    statisticPanel_.HideContinue();
    // A last mass of 7499 still qualifies and 7500 does not.
    const bool allowed = mode != GameMode::Tag && mode != GameMode::BattleRoyale && isLife && lastMass <= 7499 &&
                         !gm->isClosingArena;
    const bool video = allowed && AdsManager::instance && AdsManager::instance->CheckAdmobRewardedVideo();
    const bool coinsOk = allowed && Wallet::Coins() >= 1000;
    statisticPanel_.OfferContinue(video, coinsOk);
    // These two values feed the refund in SuccessVideoAds, so they are needed only when one of the
    // offers can be taken.
    if (video || coinsOk) {
        currentVideoAdsCoin = coins;
        currentVideoAdsXP = savedXP;
    }
}

void InGameUIManager::CheckLevelBar() {
    if (GameManager::instance) statisticPanel_.CheckLevelBar(GameManager::instance->GetPlayerLevel(), GameManager::instance->levelXPValues);
}

// Without a GameManager it returns an empty sequence, so the caller can start it without a test of
// its own.
Sequence InGameUIManager::XPAnimation(int32_t xp) {
    GameManager* gm = GameManager::instance;
    if (!gm) return Sequence{};
    return statisticPanel_.XPAnimation(xp, gm->GetPlayerLevel(), gm->levelXPValues, scene().time);
}

// Also the first half of a continue: videoAds is true when SuccessVideoAds calls it, and the
// menu's Initialize gets the opposite value. root_ is hidden last, after EndGame has released the
// stick.
void InGameUIManager::ClickPlayerStatisticPanelExitButton(bool videoAds) {
    GameManager* gm = GameManager::instance;
    statisticPanel_.Hide();
    panelSlider_.Out(statisticPanel_.panel());
    if (gm) gm->currentGameState = GameState::Menu;
    EndGame();
    if (MenuUIManager::instance) {
        MenuUIManager::instance->ShowMenu(true);
        MenuUIManager::instance->Initialize(!videoAds, false);
    }
    if (root_) root_->SetActive(false);
}

// Asks again whether a video is ready, since that may have changed since the card opened. Nothing
// is granted here; the continue follows when OnRewardedAdPaid reports the Life kind.
void InGameUIManager::ClickPlayerStatisticPanelVideoAdsButton() {
    AdsManager* ads = AdsManager::instance;
    if (ads && ads->CheckAdmobRewardedVideo())
        ads->ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::Life, currentVideoAdsCoin, nullptr);
}

// The payment must succeed before anything else happens, so a balance that has fallen below 1000
// since the offer leaves the card as it was.
void InGameUIManager::ClickPlayerStatisticPanelCoinAdsButton() {
    if (!Wallet::TrySpendCoins(1000)) return;
    SuccessVideoAds();
}

// Shared by the video and the coin continue. The offers go first so they cannot be pressed again,
// then this match's pay is taken back, the card is closed, and the restart comes last because the
// exit step sets the state to Menu.
void InGameUIManager::SuccessVideoAds() {
    statisticPanel_.HideContinue();
    Wallet::RefundMatchPay(currentVideoAdsCoin, currentVideoAdsXP);
    ClickPlayerStatisticPanelExitButton(true);
    if (GameManager::instance) GameManager::instance->RestartGame();
}

// A closing arena cannot be paused; Back makes the same test so that it does not report the key as
// used.
void InGameUIManager::ClickPauseButton() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->isClosingArena) return;
    PanelAnimationIn(exitPanel_.panel());
}

// Either answer closes the card. Yes then damages the local cell, so leaving runs through the cell
// and not through a direct end of the match here. Back and the start of a break call this with
// false.
void InGameUIManager::ClickExitPanelAnswer(bool answer) {
    PanelAnimationOut(exitPanel_.panel());
    GameManager* gm = GameManager::instance;
    if (answer && gm && gm->playerInGame) gm->playerInGame->TakingDamage(nullptr);
}

// Sliding in is a coroutine that this component has to run; sliding out is a plain call on the
// slider.
void InGameUIManager::PanelAnimationIn(Widget& panel) { StartCoroutine(panelSlider_.In(panel, scene().time)); }
void InGameUIManager::PanelAnimationOut(Widget& panel) { panelSlider_.Out(panel); }

// The formats must be reloaded before anything is rewritten from them. Storing the revision lets
// Initialize skip this work while the language stays the same.
void InGameUIManager::RefreshTexts() {
    textRevision_ = Localization::Revision();
    CheckLocalizationTextFormat();
    if (!root_) return;
    for (HudPanel* p : panels_) p->Relabel();
    scorePanel_.Relabel();
    // What a running match shows from the formats: the tag bars, the battle-royale texts, a notice.
    GameManager* gm = GameManager::instance;
    // Outside a running match the formats are enough; the next match writes its texts from them.
    if (!gm || gm->currentGameState != GameState::Game) return;
    if (gm->currentGameMode == GameMode::Tag && scoreBoard_.shown()) ShowTagCounts();
    const bool tagEnd = notice_.type == NotificationType::TagModeEndNotification && gm->currentGameMode == GameMode::Tag;
    // A kill notice is rewritten only while it is still on display. notice_ outlives its banner,
    // and an old one would otherwise overwrite newer text.
    if ((notice_.type == NotificationType::KillNotification && notifications_.isKillNotification()) || tagEnd)
        notifications_.Rewrite(NoticeText(notice_.type, notice_.name, notice_.winColor));
    if (gm->currentGameMode == GameMode::BattleRoyale) {
        CheckBattleRoyaleAlivePlayers();
        // This returns early during a kill notice, so the notice just rewritten stays in place.
        CheckBattleRoyaleSafeAreaTime();
    }
}


void InGameUIManager::InitBattleRoyaleMap(Vector2) {
    battleRoyaleMap_.Discard();
    CheckBattleRoyaleAlivePlayers();
}

void InGameUIManager::CheckBattleRoyaleAlivePlayers() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    battleRoyaleMap_.SetAliveText(
        Localization::Format(battleRoyaleAlivePlayersTextFormat, {std::to_string(gm->alivePlayersCount)}));
}

// The zone's stage is part of the drawn map, so a new stage needs a new drawing.
void InGameUIManager::CheckBattleRoyaleMapSize() { battleRoyaleMap_.Discard(); }

void InGameUIManager::CheckPlayerLocationMiniMap() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->playerInGame) return;
    PlayerController* p = gm->playerInGame;
    battleRoyaleMap_.PlaceMarker(p->transform()->position().xy(), p->GetCellSize());
}

// Runs once a second and leaves a kill notice alone; the zone's text returns on the first tick
// after the notice has gone.
void InGameUIManager::CheckBattleRoyaleSafeAreaTime() {
    GameManager* gm = GameManager::instance;
    if (!gm || !root_ || notifications_.isKillNotification()) return;
    const SafeZone& z = gm->safeZone;
    // In the last stage the text stays at "shrinking" even when the zone is not moving, as no
    // further countdown follows.
    if (z.isMovingSafeArea || z.isLastSafeAreaStage) {
        notifications_.ShowSafeAreaNotice(battleRoyaleAreaShrinkingTextFormat, scoreBoard_.ColorOf(TeamModeColor::Red));
    } else {
        // Whole seconds, halves away from zero; nothing at all once it rounds to 0.
        const long secs = std::lround(z.currentSafeAreaTimer);
        // A timer of 12.5 shows 13, and 0.4 rounds to 0 and leaves the number blank.
        notifications_.ShowSafeAreaNotice(
            Localization::Format(battleRoyaleAreaShrinkTextFormat, {secs == 0 ? std::string() : std::to_string(secs)}),
            scoreBoardDefaultColor);
    }
}

void InGameUIManager::ShowBreakTimeNotification(float pTime) {
    if (root_) breakPanel_.ShowNotification(pTime);
}

void InGameUIManager::HideBreakTimeNotification() {
    if (root_) breakPanel_.HideNotification();
}

// Clears the way for the break card: the countdown goes, an open exit card is answered no, and the
// stick is released so that a held finger does not go on steering.
void InGameUIManager::ShowBreakTimePanel() {
    if (!root_) return;
    HideBreakTimeNotification();
    if (exitPanel_.shown()) ClickExitPanelAnswer(false);
    PanelAnimationIn(breakPanel_.panel());
    controls_.ReleaseStick();
}

void InGameUIManager::HideBreakTimePanel() {
    if (root_) PanelAnimationOut(breakPanel_.panel());
}

// Ignored unless the local cell exists and is active. With no ads manager the break continues at
// once.
void InGameUIManager::ClickBreakTimeContinueButton() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->playerInGame || !gm->playerInGame->gameObject->activeSelf()) return;
    if (AdsManager::instance) AdsManager::instance->ShowBreakTimeAds();
    else SuccessBreakTimeInterstitialAds();
}

void InGameUIManager::SuccessBreakTimeInterstitialAds() {
    if (GameManager::instance) GameManager::instance->breakTime.Continue(*GameManager::instance);
}

void InGameUIManager::ClickBoostButton() {
    if (GameManager::instance && GameManager::instance->playerInGame) GameManager::instance->playerInGame->Boost();
}

// The count is tested here as well because the greyed look is refreshed only every 0.2 seconds and
// may lag behind the last throw.
void InGameUIManager::ClickBombButton() {
    PlayerController* p = GameManager::instance ? GameManager::instance->playerInGame : nullptr;
    if (p && p->bombCount > 0) p->ThrowBomb();
}

// Polled five times a second. A ghost has both buttons greyed whatever its own flags say.
void InGameUIManager::CheckPlayerUI() {
    PlayerController* p = GameManager::instance ? GameManager::instance->playerInGame : nullptr;
    if (!p) return;
    if (p->currentCharacterType == CharacterType::Ghost) {
        CheckPlayerBombCount(false);
        ChangeBoostButtonStatus(false);
    } else {
        CheckPlayerBombCount(p->isCanThrowBomb);
        ChangeBoostButtonStatus(p->isCanBoost);
    }
}

void InGameUIManager::ChangeBoostButtonStatus(bool active) {
    if (root_) controls_.SetBoostEnabled(active, buttonsImageDefaultAlpha);
}

void InGameUIManager::ChangeBombButtonStatus(bool active) {
    if (root_) controls_.SetBombEnabled(active, buttonsImageDefaultAlpha);
}

// Needs a GameManager and a local player, which CheckPlayerUI has tested. The number is shown in
// either case, but the button also needs at least one bomb.
void InGameUIManager::CheckPlayerBombCount(bool active) {
    PlayerController* p = GameManager::instance->playerInGame;
    if (root_) controls_.SetBombCount(p->bombCount);
    ChangeBombButtonStatus(active && p->bombCount > 0);
}

// Turns the seconds left into a rising fill over a 2.5 second cooldown: 2.5 gives 0, 1 gives 0.6,
// and 0 gives a full button.
void InGameUIManager::CheckBoostButtonImageFill(float time) {
    if (root_) controls_.SetBoostFill(1.f - time / 2.5f);
}

// The same over 5 seconds: with 1 second left the fill is 0.8.
void InGameUIManager::CheckBombButtonImageFill(float time) {
    if (root_) controls_.SetBombFill(1.f - time / 5.f);
}

void InGameUIManager::CheckButtonPositions() {
    if (root_) controls_.PlaceButtons(PlayerPrefs::GetInt("ButtonPositions"));
}

// Switching the button off also stops the back key from pausing, since Back tests the same flag.
// Initialize turns it on again.
void InGameUIManager::OnLocalCellDied() {
    // A break on ends with the life (the match ends it and hides its panel).
    if (exitPanel_.pauseButton()) exitPanel_.pauseButton()->interactable = false;
}

bool InGameUIManager::IsBreakTimePanelShown() const { return breakPanel_.panelShown(); }

bool InGameUIManager::IsPanelShown() const {
    return root_ && root_->activeSelf() && std::any_of(panels_.begin(), panels_.end(), [](const HudPanel* p) { return p->shown(); });
}

// True means the key was used. An open panel's answer is final even when it is false, so the break
// card, which refuses the key, does not let it fall through to the pause button.
bool InGameUIManager::Back() {
    if (!root_ || !root_->activeSelf()) return false;
    // The top open panel answers; with none open the key pauses, and a dead cell has nothing to pause.
    for (HudPanel* p : panels_)
        if (p->shown()) return p->Back(*this);
    Button* pause = exitPanel_.pauseButton();
    if (!pause || !pause->interactable || !pause->activeInHierarchy()) return false;
    GameManager* gm = GameManager::instance;
    if (gm && gm->isClosingArena) return false;
    ClickPauseButton();
    return true;
}

// Unlike Back, a shown panel that declines does not end the search; the next one down the list is
// asked.
bool InGameUIManager::Confirm() {
    if (!root_ || !root_->activeSelf()) return false;
    for (HudPanel* p : panels_)
        if (p->shown() && p->Confirm(*this)) return true;
    return false;
}

bool InGameUIManager::IsBreakTimeNotificationShown() const {
    return breakPanel_.notificationShown();
}

// Gives no direction before Build, when there is no stick to read.
Vector3 InGameUIManager::StickDirection() const { return root_ ? controls_.stick().InputDirection : Vector3::zero(); }

void InGameUIManager::SetKeySteering(Vector2 axis) {
    if (root_) controls_.stick().SetKeyInput(axis);
}

bool InGameUIManager::IsStickHeld() const { return root_ && controls_.stick().isClicked; }

Canvas* InGameUIManager::canvas() const { return root_ ? root_->canvas() : nullptr; }

// Shuts the interface without going to the menu: unlike the statistic panel's exit, it leaves the
// game state and the menu to the caller. EndGame comes first, while the widgets are still active.
void InGameUIManager::Close() {
    EndGame();
    if (root_) {
        statisticPanel_.Hide();
        panelSlider_.Out(statisticPanel_.panel());
        root_->SetActive(false);
    }
}
