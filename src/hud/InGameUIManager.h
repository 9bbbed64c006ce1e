#pragma once
#include "hud/ControlsPanel.h"
#include "hud/NotificationType.h"
#include "hud/ScoreBoard.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <cstdint>
#include <string>

class Button;
class Canvas;
class Widget;

// The in-match interface (a scene singleton): a facade that keeps the operations the match and
// the cells call, over one component per element (controls, scoreboard, and the match panels as
// they come). Its widgets are its own: the rest of the game asks by intention.
class InGameUIManager : public Component {
public:
    explicit InGameUIManager(GameObject* owner);
    ~InGameUIManager() override;
    static InGameUIManager* instance;

    bool isClickedMoveJoystick = false;  // the stick was pressed (set on press, cleared on release)
    uint8_t buttonsImageDefaultAlpha = 255;
    Color lightModeButtonsBackgroundColor{}, darkModeButtonsBackgroundColor{};
    Color lightModeButtonsImageColor{}, darkModeButtonsImageColor{};
    bool isLife = false;

    // Builds the whole interface under `root`, hidden until a match starts.
    void Build(Widget& root, const ControlsPanel::Look& controlsLook);

    // --- Match lifecycle ---
    void Initialize();
    void EndGame();
    void CheckDarkMode(bool pDarkMode);
    void CheckScoreText();
    void ShowCustomNotification(NotificationType type, const std::string& text);
    void ShowPlayerStatisticPanel(int32_t lastScore, int32_t totalKills, float timeAlive, int32_t coins,
                                  int32_t lastMass, int32_t xp, int32_t battleRoyalePos);
    void ShowBreakTimeNotification(float seconds);
    void HideBreakTimeNotification();
    void ShowBreakTimePanel();
    void HideBreakTimePanel();
    void InitScoreBoard();
    void CloseArena();
    void InitBattleRoyaleMap(Vector2 pivotPos);
    void CheckBattleRoyaleAlivePlayers();
    void CheckBattleRoyaleMapSize();

    // --- Controls ---
    void ClickBoostButton();
    void ClickBombButton();
    void CheckPlayerUI();
    void CheckScoreBoard();
    void ChangeBoostButtonStatus(bool active);
    void ChangeBombButtonStatus(bool active);
    void CheckPlayerBombCount(bool active);
    void CheckBoostButtonImageFill(float time);
    void CheckBombButtonImageFill(float time);
    void CheckButtonPositions();

    // --- Intentions of the cells, the match and the desktop input ---
    // The local cell died: no more pausing, and a break in progress ends with it.
    void OnLocalCellDied();
    bool IsBreakTimePanelShown() const;
    bool IsBreakTimeNotificationShown() const;
    bool IsPlayerStatisticPanelShown() const { return statisticPanelShown_; }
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

    // The elements, for the interface's own classes and tests.
    ControlsPanel& controls() { return controls_; }

private:
    Widget* root_ = nullptr;
    ControlsPanel controls_;
    ScoreBoard scoreBoard_;
    // Match panels; null until they are built.
    Button* pauseButton_ = nullptr;
    Widget* breakTimePanel_ = nullptr;
    Widget* breakTimeNotification_ = nullptr;
    bool statisticPanelShown_ = false;
};
