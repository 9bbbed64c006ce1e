#pragma once
#include "menu/CoinBalance.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Button;
class Image;
class InputField;
class MenuUIManager;
class Slider;
class Text;
class Widget;
struct LevelBar;

// The menu's own screen: the backdrop with cells drifting on it, the title, the coin balance,
// the level bar, and the central controls (nickname, game modes, play) with the settings and
// leaderboard buttons.
class MainPanel {
public:
    struct Look {
        std::string headerFont;
        int32_t headerFontSize = 170;
        Color textOutlineColor{0.1f, 0.13f, 0.3f, 1.f};
        Color playButtonColor{0.2f, 0.8f, 0.35f, 1.f};
        Color sideButtonColor{0.25f, 0.5f, 0.95f, 1.f};
        Color freeCoinButtonColor{1.f, 0.7f, 0.15f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
        Color pillColor{0.1f, 0.12f, 0.22f, 0.55f};
        Color darkPillColor{0.25f, 0.3f, 0.46f, 0.95f};  // on the dark floor the pills stand lighter
        Color xpFillColor{0.3f, 0.85f, 1.f, 1.f};
        Color fieldColor{1, 1, 1, 1};
        Color fieldTextColor{0.1f, 0.12f, 0.2f, 1.f};
        int32_t nicknameCharacterLimit = 16;
        std::vector<Color> cellColors;  // the drifting cells' colours, from the game's palette
    };
    void Build(MenuUIManager& menu, Widget& parent, const Look& look);

    void SetCoins(int32_t coins);
    void SetLevelBar(const LevelBar& bar);
    // Tints the mode buttons: the chosen one active, the others not.
    void SetGameMode(int chosen, Color active, Color inactive);
    void SetNickname(const std::string& name);
    std::string nickname() const;
    // Ends a nickname edit in progress (the menu is leaving).
    void EndNicknameEdit();
    // The central controls: shown, or hidden while the loading and connecting sequences run.
    void ShowCenter(bool show);
    // Counts a group built elsewhere (the spin wheel's button) among the central controls.
    void AddCenterObject(Widget* group) { centerGameObjects_.push_back(group); }
    bool centerShown() const;
    // The title's and mode label's colour and outline, and the backdrop, per display mode.
    // The coin and level pills in the display mode's glass.
    void SetDark(bool dark);
    void SetTextStyle(Color color, float outline);
    void SetBackground(const std::string& sprite, Color veil);
    void RefreshTexts() { phrases_.Refresh(); }
    // The central controls' holder, where the shop's menu buttons stand beside Play.
    Widget* center() const { return centerGameObjects_.empty() ? nullptr : centerGameObjects_.front(); }
    // The button that opens the free-coin panel (unusable while its list downloads).
    Button* freeCoinPanelButton() const { return freeCoinPanelButton_; }
    // The shop's two tiles beside Play and the wheel's button, placed with the rest by LayOut.
    void SetSideTiles(Widget* skins, Widget* fonts, Widget* wheel);
    // Places the controls for the window's shape: a wide window keeps the wheel at the right
    // edge, a narrower one moves it under the coins, a portrait one puts the tiles under Play;
    // the floor always covers the whole window.
    void LayOut();
    // Lets the cells drift: seconds since the start.
    void Animate(double seconds);
    static constexpr int kModes = 4;

private:
    Widget* skinsTile_ = nullptr;
    Widget* fontsTile_ = nullptr;
    Widget* wheel_ = nullptr;
    Image* menuBackground_ = nullptr;
    Image* veil_ = nullptr;
    Text* headerShadow_ = nullptr;
    struct Drifter {
        Image* cell;
        float x, y, phase, amplitude;
    };
    std::vector<Drifter> cells_;
    Text* headerText_ = nullptr;
    Text* gameModeText_ = nullptr;
    CoinBalance coins_;
    Text* levelText_ = nullptr;
    Text* levelXPText_ = nullptr;
    Slider* xpSlider_ = nullptr;
    InputField* nickNameInput_ = nullptr;
    std::array<Button*, kModes> gameModeButtons_{};
    std::vector<Widget*> centerGameObjects_;
    Button* freeCoinPanelButton_ = nullptr;
    PhraseLabels phrases_;
    std::vector<Image*> pills_;
    Color pillColor_{}, darkPillColor_{};
};
