#include "menu/MainPanel.h"
#include "menu/LevelBar.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include <algorithm>
#include <cmath>

namespace {
// Cells around the edges of the screen, clear of the title, the controls and the shop's buttons
// beside Play: x, y, size, face.
struct Showcase {
    float x, y, size;
    const char* face;
};
constexpr Showcase kShowcase[] = {
    {-735.f, 215.f, 250.f, "Skin1"},         {-790.f, -250.f, 140.f, "SkinGlasses2"}, {-850.f, -95.f, 105.f, "Skin4"},
    {745.f, 235.f, 215.f, "Skin6"},          {800.f, -250.f, 140.f, "Skin2"},         {860.f, -60.f, 110.f, "SkinGlasses5"},
    {-290.f, 470.f, 90.f, "Skin3"},          {445.f, 420.f, 120.f, "Skin7"},          {-250.f, -470.f, 70.f, "Skin0"},
    {270.f, -475.f, 85.f, "SkinGlasses1"},
};
// Where the controls stand, by the window's shape (canvas units). The central block is lifted a
// little so the tiles beside Play clear the corner buttons below them.
constexpr float kCenterY = -20.f;
constexpr Vector2 kTile{500.f, -200.f};          // beside Play, mirrored left and right
constexpr float kPortraitCenterY = 60.f;
constexpr float kTitleY = 330.f, kPortraitTitleY = 470.f;  // the title; its shadow sits 14 below
constexpr Vector2 kPortraitTile{170.f, -450.f};  // under Play, side by side
// The wheel's button stays at the right edge while the window is wide enough that it clears the
// mode buttons; otherwise it stands under the coin balance.
constexpr float kWideCanvas = 1800.f;
constexpr Vector2 kWheelAtEdge{-150.f, 40.f};    // anchored to the right edge's middle
constexpr Vector2 kWheelUnderCoins{-150.f, -300.f};  // anchored to the top right corner
// The row of mode buttons and the online button, centred under the mode label: as wide as the
// four modes alone once were, so it fits a portrait window.
constexpr Vector2 kModeButton{214.f, 100.f};
constexpr float kModePitch = 233.f;
constexpr float ModeRowX(int slot) { return (static_cast<float>(slot) - MainPanel::kModes / 2.f) * kModePitch; }
constexpr const char* kModePhrases[MainPanel::kModes] = {"FFA", "TEAMS", "TAG", "BATTLE ROYALE"};
}  // namespace

void MainPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    // The floor of the arena, square so its grid stays square, larger than any window.
    menuBackground_ = MenuWidgets::Picture(parent, "menuBackground", "", {2560.f, 2560.f}, {0.f, 0.f});
    veil_ = MenuWidgets::Picture(parent, "menuVeil", "menu_veil", {2400.f, 1700.f}, {0.f, 0.f});
    size_t colour = 3;
    for (const Showcase& s : kShowcase) {
        const Color c = look.cellColors.empty() ? Color{0.3f, 0.7f, 1.f, 1.f} : look.cellColors[colour % look.cellColors.size()];
        colour += 7;
        Image* body = MenuWidgets::Picture(parent, "menuCell", "cell_circle", {s.size, s.size}, {s.x, s.y}, c);
        MenuWidgets::Picture(*body, "Face", s.face, {s.size * 0.8f, s.size * 0.8f}, {-s.size * 0.03f, 0.f});
        cells_.push_back({body, s.x, s.y, s.x * 0.013f + s.y * 0.007f, 6.f + s.size * 0.04f});
    }

    // The title stands on its own shadow.
    headerShadow_ = MenuWidgets::Label(parent, "headerShadow", {1300.f, 240.f}, {0.f, kTitleY - 14.f}, look.headerFontSize, look.textOutlineColor);
    headerText_ = MenuWidgets::Label(parent, "headerText", {1300.f, 240.f}, {0.f, kTitleY}, look.headerFontSize, {1, 1, 1, 1});
    for (Text* t : {headerShadow_, headerText_}) {
        t->text = "Gleam.io";
        t->font = look.headerFont;
        t->outlineColor = look.textOutlineColor;
    }

    // The coin balance, top right.
    Image* coins = coins_.Build(parent, "coinPanel", {-190.f, -80.f}, look.pillColor, look.buttonTextColor);
    coins->anchorMin = coins->anchorMax = {1.f, 1.f};

    // The level badge and its bar, top left.
    auto* level = parent.AddChild<Widget>("levelPanel");
    MenuWidgets::Place(*level, {0.f, 1.f}, {560.f, 120.f}, {320.f, -80.f});
    auto* barBack = MenuWidgets::Picture(*level, "xpBar", "menu/bar.svg", {420.f, 56.f}, {60.f, 0.f}, look.pillColor);
    pills_ = {coins, barBack};
    pillColor_ = look.pillColor;
    darkPillColor_ = look.darkPillColor;
    xpSlider_ = barBack->AddChild<Slider>("xpSlider");
    xpSlider_->anchorMin = {0.f, 0.f};
    xpSlider_->anchorMax = {1.f, 1.f};
    xpSlider_->sizeDelta = {-76.f, -18.f};
    xpSlider_->anchoredPosition = {26.f, 0.f};
    xpSlider_->ClipFillTo("menu/bar.svg");
    xpSlider_->color = {0.f, 0.f, 0.f, 0.25f};
    xpSlider_->fillRect()->color = look.xpFillColor;
    levelXPText_ = MenuWidgets::Label(*barBack, "levelXPText", {330.f, 44.f}, {26.f, 0.f}, 28, look.buttonTextColor);
    MenuWidgets::FirmRim(*levelXPText_);
    auto* badge = MenuWidgets::Picture(*level, "levelBadge", "menu_badge", {118.f, 118.f}, {-200.f, 0.f});
    levelText_ = MenuWidgets::Label(*badge, "levelText", {90.f, 70.f}, {0.f, 2.f}, 48, look.buttonTextColor);
    levelText_->outlineColor = look.textOutlineColor;
    levelText_->outlineWidth = 3.f;

    // The central controls.
    auto* center = parent.AddChild<Widget>("centerGameObjects/0");
    MenuWidgets::Place(*center, {0.5f, 0.5f}, {1300.f, 760.f}, {0.f, kCenterY});
    centerGameObjects_.push_back(center);
    nickNameInput_ = MenuWidgets::Field(*center, "nickNameInput", {700.f, 104.f}, {0.f, 190.f}, 46,
                                        look.nicknameCharacterLimit, look.fieldColor, look.fieldTextColor);
    phrases_.Add(nickNameInput_->placeholder(), "Your nickname");
    nickNameInput_->onEndEdit = [&menu](const std::string&) { menu.OnEndNicknameInput(); };

    gameModeText_ = MenuWidgets::Label(*center, "gameModeText", {900.f, 60.f}, {0.f, 78.f}, 42, {1, 1, 1, 1});
    gameModeText_->outlineColor = look.textOutlineColor;
    phrases_.Add(gameModeText_, "GAME MODE");
    // The four modes and, at the row's end, the way into online rooms.
    for (int i = 0; i < kModes; ++i) {
        Button* b = MenuWidgets::MakeButton(*center, "gameModeButtons/" + std::to_string(i), "menu/button.svg", {1, 1, 1, 1},
                                            kModeButton, {ModeRowX(i), -10.f}, 34, look.buttonTextColor,
                                            [&menu, i] { menu.ClickGameModeButton(i); });
        phrases_.Add(MenuWidgets::LabelOf(*b), kModePhrases[i]);
        gameModeButtons_[static_cast<size_t>(i)] = b;
    }
    Button* online = MenuWidgets::MakeButton(*center, "OnlineButton", "menu/button.svg", look.sideButtonColor, kModeButton,
                                             {ModeRowX(kModes), -10.f}, 34, look.buttonTextColor,
                                             [&menu] { menu.ClickOnlineButton(); });
    phrases_.Add(MenuWidgets::LabelOf(*online), "ONLINE");
    Button* play = MenuWidgets::MakeButton(*center, "PlayButton", "menu/play.svg", look.playButtonColor, {540.f, 166.f},
                                           {0.f, -200.f}, 80, look.buttonTextColor, [&menu] { menu.ClickPlayButton(); });
    Text* playLabel = MenuWidgets::LabelOf(*play);
    playLabel->sizeDelta = {-200.f, -20.f};
    playLabel->anchoredPosition = {34.f, 6.f};
    playLabel->outlineColor = {0.f, 0.25f, 0.05f, 0.6f};
    playLabel->outlineWidth = 4.f;
    phrases_.Add(playLabel, "PLAY");
    MenuWidgets::Picture(*play, "playIcon", "icon_play", {74.f, 74.f}, {-170.f, 6.f});

    // Settings and the leaderboard, bottom left.
    auto* side = parent.AddChild<Widget>("centerGameObjects/1");
    MenuWidgets::Place(*side, {0.f, 0.f}, {300.f, 140.f}, {190.f, 110.f});
    centerGameObjects_.push_back(side);
    Button* settings = MenuWidgets::MakeButton(*side, "SettingsButton", "menu_round", look.sideButtonColor, {128.f, 128.f},
                                               {-72.f, 0.f}, 0, {}, [&menu] { menu.ClickSettingsButton(); });
    MenuWidgets::Picture(*settings, "icon", "icon_settings", {78.f, 78.f}, {0.f, 4.f});
    Button* board = MenuWidgets::MakeButton(*side, "LeaderBoardButton", "menu_round", look.sideButtonColor, {128.f, 128.f},
                                            {72.f, 0.f}, 0, {}, [&menu] { menu.ClickLeaderBoardButton(); });
    MenuWidgets::Picture(*board, "icon", "icon_leaderboard", {78.f, 78.f}, {0.f, 4.f});

    // Free coins, bottom right: a coin on a gold pill.
    auto* coinsCorner = parent.AddChild<Widget>("centerGameObjects/freeCoins");
    MenuWidgets::Place(*coinsCorner, {1.f, 0.f}, {360.f, 140.f}, {-220.f, 110.f});
    centerGameObjects_.push_back(coinsCorner);
    freeCoinPanelButton_ = MenuWidgets::MakeButton(*coinsCorner, "FreeCoinPanelButton", "menu/button.svg",
                                                   look.freeCoinButtonColor, {340.f, 116.f}, {0.f, 0.f}, 36,
                                                   look.buttonTextColor, [&menu] { menu.ClickFreeCoinPanel(); });
    Text* freeLabel = MenuWidgets::LabelOf(*freeCoinPanelButton_);
    freeLabel->sizeDelta = {-130.f, -24.f};
    freeLabel->anchoredPosition = {36.f, 5.f};
    phrases_.Add(freeLabel, "FREE COINS");
    MenuWidgets::Picture(*freeCoinPanelButton_, "coinIcon", "icon_coin", {70.f, 70.f}, {-118.f, 5.f});
}

void MainPanel::SetCoins(int32_t coins) {
    coins_.Show(coins);
}

void MainPanel::SetLevelBar(const LevelBar& bar) {
    // One check is enough for all three widgets, as Build creates them together.
    if (!levelText_) return;
    levelText_->text = bar.levelText;
    levelXPText_->text = bar.levelXPText;
    // The range first, so the value is kept inside the new one.
    xpSlider_->SetMinValue(bar.minValue);
    xpSlider_->SetMaxValue(bar.maxValue);
    xpSlider_->SetValue(bar.value);
}

void MainPanel::SetGameMode(int chosen, Color active, Color inactive) {
    for (int i = 0; i < kModes; ++i)
        if (Button* b = gameModeButtons_[static_cast<size_t>(i)]) b->color = i == chosen ? active : inactive;
}

void MainPanel::SetNickname(const std::string& name) {
    if (nickNameInput_) nickNameInput_->SetText(name);
}

// Gives an empty name before Build, so a caller needn't check for the field.
std::string MainPanel::nickname() const { return nickNameInput_ ? nickNameInput_->text() : std::string(); }

void MainPanel::EndNicknameEdit() {
    if (nickNameInput_) nickNameInput_->DeactivateInputField();
}

void MainPanel::ShowCenter(bool show) {
    // Entries are used unchecked, so a group passed to AddCenterObject must not be null.
    for (Widget* w : centerGameObjects_) w->SetActive(show);
}

bool MainPanel::centerShown() const { return !centerGameObjects_.empty() && centerGameObjects_.front()->activeSelf(); }

void MainPanel::SetTextStyle(Color color, float outline) {
    for (Text* t : {headerText_, gameModeText_}) {
        if (!t) continue;
        t->color = color;
        t->outlineWidth = outline;
    }
    // The shadow follows the outline width but keeps its own colour in both display modes; taking
    // the title's would make the two run together.
    if (headerShadow_) headerShadow_->outlineWidth = outline;
}

void MainPanel::SetDark(bool dark) {
    for (Image* p : pills_) p->color = dark ? darkPillColor_ : pillColor_;
}

void MainPanel::SetBackground(const std::string& sprite, Color veil) {
    if (menuBackground_) menuBackground_->sprite = sprite;
    if (veil_) veil_->color = veil;
}

void MainPanel::SetSideTiles(Widget* skins, Widget* fonts, Widget* wheel) {
    skinsTile_ = skins;
    fontsTile_ = fonts;
    wheel_ = wheel;
}

void MainPanel::LayOut() {
    Canvas* canvas = menuBackground_ ? menuBackground_->canvas() : nullptr;
    if (!canvas) return;
    const Vector2 room = canvas->size();
    // Square, so its grid stays square, and never smaller than the window.
    const float side = std::max({room.x, room.y, 2560.f});
    menuBackground_->sizeDelta = {side, side};
    veil_->sizeDelta = {room.x + 480.f, room.y + 620.f};
    const bool portrait = room.y > room.x;
    const Vector2 tile = portrait ? kPortraitTile : kTile;
    if (Widget* c = center()) c->anchoredPosition = {0.f, portrait ? kPortraitCenterY : kCenterY};
    const float title = portrait ? kPortraitTitleY : kTitleY;
    headerText_->anchoredPosition = {0.f, title};
    headerShadow_->anchoredPosition = {0.f, title - 14.f};
    if (skinsTile_) skinsTile_->anchoredPosition = {-tile.x, tile.y};
    if (fontsTile_) fontsTile_->anchoredPosition = {tile.x, tile.y};
    if (wheel_) {
        const bool atEdge = !portrait && room.x >= kWideCanvas;
        wheel_->anchorMin = wheel_->anchorMax = atEdge ? Vector2{1.f, 0.5f} : Vector2{1.f, 1.f};
        wheel_->anchoredPosition = atEdge ? kWheelAtEdge : kWheelUnderCoins;
    }
}

void MainPanel::Animate(double seconds) {
    for (const Drifter& d : cells_) {
        // Time is kept in double until the sine is taken, so the motion stays smooth after long
        // running. The vertical swing repeats about every 7 seconds and the horizontal one about
        // every 10, so the path doesn't close into a plain loop.
        const double a = seconds * 0.9 + d.phase;
        // Each position is computed from the resting point, not from the last position, so no
        // error builds up and skipped frames do no harm. Sideways the cell moves 0.6 of its
        // amplitude: 9.6 for an amplitude of 16.
        d.cell->anchoredPosition = {d.x + static_cast<float>(std::cos(a * 0.7)) * d.amplitude * 0.6f,
                                    d.y + static_cast<float>(std::sin(a)) * d.amplitude};
    }
}
