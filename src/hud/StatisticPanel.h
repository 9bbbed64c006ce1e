#pragma once
#include "hud/HudPanel.h"
#include "game/GameEnums.h"
#include "platform/Color.h"
#include "platform/Sequence.h"
#include <cstdint>
#include <string>
#include <vector>

class Button;
class Image;
class InGameUIManager;
class Slider;
class Text;
class VerticalLayout;
class Widget;

// The end-of-match panel: what the life scored, earned and how long it lasted, the XP bar that
// rolls over the levels it climbs, and the way on: back to the menu, or once per match a continue
// after a rewarded video or for 1000 coins.
class StatisticPanel : public HudPanel {
public:
    // The card is the menu's: white by day, slate at night, with a ribbon title, the level badge
    // and the menu's buttons.
    struct Look {
        Color lightCardColor{}, darkCardColor{}, lightTextColor{}, darkTextColor{}, ribbonColor{}, accentColor{};
        Color barBackColor{}, barFillColor{}, badgeColor{}, buttonColor{}, continueColor{}, buttonTextColor{1, 1, 1, 1};
    };
    void Build(InGameUIManager& ui, Widget& parent, const Look& look);
    Widget& panel() const { return *playerStatisticPanel_; }
    bool shown() const override;

    // Fills and lays out the panel for the mode; returns the XP actually saved (capped at the
    // last level's threshold). The slide-in and the XP animation are started by the caller.
    struct Result {
        int32_t score, totalKills, earnedCoin, lastMass, earnedXP, battleRoyalePos;
        float timeAlive;
    };
    void Fill(const Result& r, GameMode mode);
    int32_t SaveXP(int32_t earnedXP, const std::vector<int32_t>& levelXPValues);
    void CheckLevelBar(int32_t level, const std::vector<int32_t>& levelXPValues);
    Sequence XPAnimation(int32_t xp, int32_t level, const std::vector<int32_t>& levelXPValues, const class Time& time);
    // The continue offers: `video` when a rewarded video is ready, `coins` when the balance allows.
    void OfferContinue(bool video, bool coins);
    void HideContinue();
    void Hide();
    // Writes the labels and button texts in the current language.
    void Relabel() override;
    // Back and confirm both go on to the menu, as the exit button does.
    bool Back(InGameUIManager& ui) override;
    bool Confirm(InGameUIManager& ui) override;
    // The card and its texts in the display mode's colours.
    void SetDark(bool dark);

    // hh:mm:ss of the whole seconds alive.
    static std::string TimeText(float timeAlive);

private:
    // The bar's numbers: the XP reached against the threshold of the next level.
    void ShowXP();
    void ArrangeButtons();

    Image* card_ = nullptr;
    float buttonsY_ = 0.f;            // the bottom of the row of buttons, from the card's top

    Look look_{};
    std::vector<Text*> cardTexts_;    // drawn on the card: they follow the display mode
    Text* playerStatisticPanelXPText_ = nullptr;
    float xpSliver_ = 0.f;            // what the bar's value carries over the saved XP
    Widget* playerStatisticPanel_ = nullptr;
    VerticalLayout* playerStatisticPanelBackgroundLayout_ = nullptr;
    Text* playerStatisticPanelScoreText_ = nullptr;
    Text* playerStatisticPanelTotalKillsText_ = nullptr;
    Text* playerStatisticPanelTimeAliveText_ = nullptr;
    Text* playerStatisticPanelEarnedCoinText_ = nullptr;
    Text* playerStatisticPanelLevelValueText_ = nullptr;
    Text* playerStatisticPanelNewRecordText_ = nullptr;
    Text* playerStatisticPanelBattleRoyalePosition_ = nullptr;
    Slider* playerStatisticPanelXPSlider_ = nullptr;
    Widget* playerStatisticPanelLevelPanel_ = nullptr;
    Button* playerStatisticPanelVideoAdsButton_ = nullptr;
    Button* coinContinueButton_ = nullptr;
    Button* exitButton_ = nullptr;
    std::vector<std::pair<Text*, std::string>> labels_;  // label widgets and their phrase names
};
