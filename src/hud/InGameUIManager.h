#pragma once
#include "hud/NotificationType.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include <cstdint>
#include <string>

class Button;
class Image;
class Text;
class VirtualJoystick;
class Widget;

// The in-match interface: controls, score and notices, and the match panels.
class InGameUIManager : public Component {
public:
    explicit InGameUIManager(GameObject* owner);
    ~InGameUIManager() override;
    static InGameUIManager* instance;

    Widget* root = nullptr;  // the whole in-match interface
    // Controls.
    VirtualJoystick* moveJoystick = nullptr;
    bool isClickedMoveJoystick = false;
    Widget* buttonsPanel = nullptr;
    Button* boostButton = nullptr;
    Button* bombButton = nullptr;
    Image* boostBackgroundImage = nullptr;
    Image* bombBackgroundImage = nullptr;
    Image* boostImage = nullptr;
    Image* bombImage = nullptr;
    Text* bombCountText = nullptr;
    uint8_t buttonsImageDefaultAlpha = 255;
    Color lightModeButtonsBackgroundColor{}, darkModeButtonsBackgroundColor{};
    Color lightModeButtonsImageColor{}, darkModeButtonsImageColor{};
    // Match panels.
    Button* pauseButton = nullptr;
    Widget* breakTimePanel = nullptr;
    Widget* breakTimeNotification = nullptr;
    bool isLife = false;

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

    // Counters the headless report reads.
    struct Stats { int statisticPanels = 0; int killNotifications = 0; };
    Stats stats;
};
