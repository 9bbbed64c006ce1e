#pragma once
#include "hud/BattleRoyaleMap.h"
#include "hud/BreakPanel.h"
#include "hud/ExitPanel.h"
#include "hud/PanelSlider.h"
#include "hud/StatisticPanel.h"
#include "hud/ClosingArenaPanel.h"
#include "hud/ControlsPanel.h"
#include "hud/NotificationType.h"
#include "hud/Notifications.h"
#include "hud/ScoreBoard.h"
#include "hud/ScorePanel.h"
#include "game/MatchEvents.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <cstdint>
#include <string>
#include <vector>

class Button;
class Canvas;
class PlayerController;
class SafeZone;
class Widget;

// The in-match interface (a scene singleton): a facade over one component per element (controls,
// scoreboard, the match panels). The match reaches it only through MatchEvents, which it follows
// from its Build; its widgets are its own.
class InGameUIManager : public Component, public MatchEvents {
public:
    explicit InGameUIManager(GameObject* owner);
    ~InGameUIManager() override;
    static InGameUIManager* instance;

    bool isClickedMoveJoystick = false;  // the stick was pressed (set on press, cleared on release)
    uint8_t buttonsImageDefaultAlpha = 255;
    Color lightModeButtonsBackgroundColor{}, darkModeButtonsBackgroundColor{};
    Color lightModeButtonsImageColor{}, darkModeButtonsImageColor{};
    bool isLife = false;
    // This match's coins and XP, taken back when the player continues it.
    int32_t currentVideoAdsCoin = 0, currentVideoAdsXP = 0;
    // Formats of the notices, in the current language (CheckLocalizationTextFormat).
    std::string killNotificationTextFormat, TagModeEndNotificationTextFormat, scoreBoardTagModeTextFormat,
        battleRoyaleAreaShrinkTextFormat, battleRoyaleAreaShrinkingTextFormat, battleRoyaleAlivePlayersTextFormat;
    Color lightModePanelColor{}, darkModePanelColor{}, lightModeBattleRoyalePanelColor{};
    Color scoreBoardDefaultColor{};  // the neutral bar and banner colour of the display mode

    // The looks of every element, from the scene values.
    struct Look {
        ControlsPanel::Look controls;
        ScorePanel::Look score;
        ScoreBoard::Look scoreBoard;
        Notifications::Look notifications;
        BattleRoyaleMap::Look map;
        ClosingArenaPanel::Look closing;
        StatisticPanel::Look statistic;
        ExitPanel::Look exit;
        BreakPanel::Look breakTime;
        Color dim{};  // behind an open panel
        std::array<float, 4> arena{};  // world bounds x0, x1, y0, y1, for the mini-map
    };
    // Builds the whole interface under `root`, hidden until a match starts.
    void Build(Widget& root, const Look& look, const SafeZone& zone);

    // --- Match lifecycle ---
    void Initialize();
    void EndGame();
    void CheckDarkMode(bool pDarkMode);
    void CheckScoreText();
    void CheckLocalizationTextFormat();
    // A change of language: the formats are read again and every text of the interface, shown or
    // not, is written again in the new language at once.
    void RefreshTexts();
    // A notice: a kill by the local cell (the eaten cell's nickname), or a won tag match.
    void ShowCustomNotification(NotificationType type, const std::string& name, TagModeColor winColor);
    void ShowPlayerStatisticPanel(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t coins,
                                  int32_t lastMass, int32_t xp, int32_t battleRoyalePos);
    void CheckLevelBar();
    Sequence XPAnimation(int32_t xp);
    void ClickPlayerStatisticPanelExitButton(bool videoAds);
    void ClickPlayerStatisticPanelVideoAdsButton();
    void ClickPlayerStatisticPanelCoinAdsButton();
    // The continue: the match's rewards are taken back and it goes on where it stopped.
    void SuccessVideoAds();
    void ClickPauseButton();
    void ClickExitPanelAnswer(bool answer);
    void ShowBreakTimeNotification(float pTime);
    void HideBreakTimeNotification();
    void ShowBreakTimePanel();
    void HideBreakTimePanel();
    void ClickBreakTimeContinueButton();
    void SuccessBreakTimeInterstitialAds();
    void PanelAnimationIn(Widget& panelTransform);
    void PanelAnimationOut(Widget& panelTransform);
    void InitScoreBoard();
    void InitBattleRoyaleMap(Vector2 pivotPos);
    void CheckBattleRoyaleAlivePlayers();
    void CheckBattleRoyaleMapSize();

    // --- Controls ---
    void ClickBoostButton();
    void ClickBombButton();
    void CheckPlayerUI();
    void CheckScoreBoard();
    void CheckPlayerLocationMiniMap();
    void CheckBattleRoyaleSafeAreaTime();
    void ChangeBoostButtonStatus(bool active);
    void ChangeBombButtonStatus(bool active);
    void CheckPlayerBombCount(bool active);
    void CheckBoostButtonImageFill(float time);
    void CheckBombButtonImageFill(float time);
    void CheckButtonPositions();

    // --- Intentions of the cells, the match and the desktop input ---
    // The local cell died: no more pausing, and a break in progress ends with it.
    void OnLocalCellDied() override;
    bool IsBreakTimePanelShown() const;
    bool IsBreakTimeNotificationShown() const;
    bool IsPlayerStatisticPanelShown() const { return statisticPanel_.shown(); }
    // An exit, break or end-of-match panel is open over the match.
    bool IsPanelShown() const;
    // The back key (Esc, a gamepad's Back), as a phone's back button: an open panel is closed as
    // its exit button would close it (the exit panel answers no); in play it opens the exit panel.
    // False when it does nothing (no match, the break panel, after death before the result).
    bool Back();
    // Confirm (Enter, a gamepad's A) with no button chosen: the end-of-match panel goes on to the
    // menu as its exit button does. False where a panel has no answer that is safe to assume.
    bool Confirm();
    // Where the player steers: x right, y 0, z up, length at most 1.
    Vector3 StickDirection() const;
    // Keys or a gamepad stick held (x right, y up); zero releases the stick they took.
    void SetKeySteering(Vector2 axis);
    // A key or a brain presses a button as a finger would: nothing while it is greyed.
    void PressBoostButton() { controls_.PressBoost(); }
    void PressBombButton() { controls_.PressBomb(); }
    bool IsStickHeld() const;
    // How far from the stick's centre a finger gives full input, in canvas units.
    float StickReach() const { return controls_.StickReach(); }
    Canvas* canvas() const;
    // Leaves the match interface (back to the menu).
    void Close();

    // The elements, for the interface's own classes, the run report and tests.
    ControlsPanel& controls() { return controls_; }
    const ScoreBoard& scoreBoard() const { return scoreBoard_; }
    const Notifications& notifications() const { return notifications_; }
    const BattleRoyaleMap& battleRoyaleMap() const { return battleRoyaleMap_; }
    const ScorePanel& scorePanel() const { return scorePanel_; }
    const BreakPanel& breakPanel() const { return breakPanel_; }
    const ExitPanel& exitPanel() const { return exitPanel_; }

private:
    // What the match publishes, shown.
    void OnDarkModeChanged(bool dark) override;
    void OnLanguageChanged() override;
    void OnMatchStarted() override;
    void OnModeSetUp(GameMode mode, Vector2 battleRoyalePivot) override;
    void OnLocalScoreChanged() override;
    void OnKillNotice(const std::string& victim) override;
    void OnMatchEnded(const MatchResult& result) override;
    void OnLifeContinued() override;
    void OnAbilityCooldown(Ability ability, float secondsLeft) override;
    void OnAliveCountChanged(int32_t alive) override;
    void OnZoneStageChanged(int32_t stage) override;
    void OnRewardedAdPaid(RewardedAd kind) override;
    void OnClosingCountdown(int32_t secondsLeft) override;
    void OnScoreBoardChecked() override;
    void OnTagWon(TagModeColor color) override;
    void OnBreakCountdown(float seconds) override;
    void OnBreakCountdownHidden() override;
    void OnBreakStarted() override;
    void OnBreakEnded() override;

    Widget* root_ = nullptr;
    ControlsPanel controls_;
    ScorePanel scorePanel_;
    ScoreBoard scoreBoard_;
    Notifications notifications_;
    BattleRoyaleMap battleRoyaleMap_;
    ClosingArenaPanel closingArenaPanel_;
    PanelSlider panelSlider_;
    StatisticPanel statisticPanel_;
    ExitPanel exitPanel_;
    BreakPanel breakPanel_;
    // The end-of-match panel's last life, for the report and the continue.
    // The text of a notice, in the current language.
    std::string NoticeText(NotificationType type, const std::string& name, TagModeColor winColor) const;
    // Tag: each colour's bar with its count; the counts, in colour order.
    void ShowTagCounts();
    struct Notice {
        NotificationType type = NotificationType::CustomNotification;
        std::string name;
        TagModeColor winColor = TagModeColor::Red;
    } notice_;  // the last notice shown
    uint32_t textRevision_ = 0;  // the language revision the texts were written in
    // The panels over the match, once, top first: the keys and the texts walk this list.
    std::vector<HudPanel*> panels_{&exitPanel_, &statisticPanel_, &breakPanel_};
};
