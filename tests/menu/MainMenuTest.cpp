#include "support/GameFixture.h"
#include "support/Widgets.h"
#include "hud/InGameUIManager.h"
#include "menu/LevelBar.h"
#include "menu/MenuUIManager.h"
#include "platform/AdNetwork.h"
#include "platform/Camera.h"
#include "platform/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetFinder.h"
#include <nlohmann/json.hpp>
#include <fstream>
#include <functional>
#include <set>

// The main menu through the real scene: what a player sees and presses, from a fresh install.
class MainMenuTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // No ad unless a test asks for one.
        scene["adNetwork"]["fillRate"] = 0.0;
    }
    void TearDown() override {
        Localization::SetLanguage("English");
        GameFixture::TearDown();
    }
    // Built and past the loading of the first start, for a player who has seen the tutorial (the
    // first press of Play opens it: the fresh-install test and the tutorial's own tests cover it).
    void Loaded() {
        PlayerPrefs::SetInt("FirstPlay", 1);
        Build();
        Seconds(2.05);
    }
    MenuUIManager& menu() { return *world->menu; }
};

TEST_F(MainMenuTest, AFreshInstallLoadsThenPlayConnectsForASecondAndStartsTheMatch) {
    Build();
    EXPECT_EQ(gm().currentGameState, GameState::Menu);
    // The arena is out of view behind the menu.
    EXPECT_FLOAT_EQ(gm().mainCamera->orthographicSize, 0.1f);
    EXPECT_FLOAT_EQ(gm().mainCamera->transform()->position().x, 2000.f);
    EXPECT_TRUE(Shown("loadingText"));
    EXPECT_FALSE(Shown("PlayButton"));
    EXPECT_FALSE(Tap("PlayButton"));
    // The spinner turns 20 degrees clockwise every 0.07 seconds.
    Frames(5);
    EXPECT_FLOAT_EQ(menu().SpinnerAngle(), 340.f);
    Seconds(1.85);
    EXPECT_TRUE(menu().isFirstInit);
    Frames(6);
    EXPECT_FALSE(menu().isFirstInit);
    EXPECT_FALSE(Shown("loadingText"));
    EXPECT_FALSE(Shown("loadingImage"));
    ASSERT_TRUE(Shown("PlayButton"));
    EXPECT_EQ(TextOf("levelText"), "1");
    EXPECT_EQ(TextOf("coinText"), "0");

    // The first press marks the first play and opens the tutorial; closing it connects.
    EXPECT_EQ(PlayerPrefs::GetInt("FirstPlay"), 0);
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("FirstPlay"), 1);
    EXPECT_TRUE(menu().IsTutorialPanelShown());
    EXPECT_FALSE(menu().IsConnecting());
    Seconds(1.05);
    ASSERT_TRUE(Tap("tutorialPanel/ExitButton"));
    EXPECT_TRUE(menu().IsConnecting());
    EXPECT_FALSE(Shown("PlayButton"));
    EXPECT_TRUE(Shown("connectionText"));
    EXPECT_TRUE(Shown("loadingImage"));
    EXPECT_FALSE(Shown("startBiggerButton"));  // no ad is ready
    Seconds(0.95);
    EXPECT_EQ(gm().currentGameState, GameState::Menu);
    Seconds(0.1);
    EXPECT_EQ(gm().currentGameState, GameState::Game);
    EXPECT_FALSE(menu().IsMenuShown());
    EXPECT_TRUE(local().gameObject->activeSelf());
    EXPECT_NEAR(gm().mainCamera->orthographicSize, world->config.cameraStartSize, 1.f);
}

TEST_F(MainMenuTest, TheStartBiggerOfferNeedsAReadyAdAndNeverShowsInBattleRoyale) {
    struct Case {
        GameMode mode;
        double fill;
        bool offered;
        double connect;  // seconds before the match starts
    };
    const Case cases[] = {
        {GameMode::FFA, 1.0, true, 2.0},
        {GameMode::Teams, 1.0, true, 2.0},
        {GameMode::BattleRoyale, 1.0, false, 1.0},
        {GameMode::FFA, 0.0, false, 1.0},
    };
    for (const Case& c : cases) {
        scene["adNetwork"]["fillRate"] = c.fill;
        scene["adNetwork"]["loadDelay"] = 0.5;
        Loaded();
        ASSERT_TRUE(Tap("gameModeButtons/" + std::to_string(static_cast<int>(c.mode))));
        EXPECT_EQ(gm().newGameModeMenu, c.mode);
        ASSERT_TRUE(Tap("PlayButton"));
        EXPECT_EQ(Shown("startBiggerButton"), c.offered) << ToString(c.mode) << " " << c.fill;
        Seconds(c.connect - 0.05);
        EXPECT_EQ(gm().currentGameState, GameState::Menu) << ToString(c.mode) << " " << c.fill;
        Seconds(0.1);
        EXPECT_EQ(gm().currentGameState, GameState::Game) << ToString(c.mode) << " " << c.fill;
        EXPECT_FALSE(Shown("startBiggerButton"));
        world.reset();
    }
}

TEST_F(MainMenuTest, AWatchedStartBiggerAdHoldsTheMatchUntilItEndsAndStartsItBigger) {
    scene["adNetwork"]["fillRate"] = 1.0;
    scene["adNetwork"]["loadDelay"] = 0.5;
    scene["adNetwork"]["rewardedLength"] = 30.0;
    Loaded();
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(Shown("startBiggerButton"));
    Seconds(0.5);
    ASSERT_TRUE(Tap("startBiggerButton"));
    EXPECT_TRUE(menu().isClickStartBiggerButton);
    // Thirty seconds of video: no match starts under it.
    int adFrames = 0;
    for (int f = 0; f < 40 * 60 && (world->adNetwork->IsShowing() || adFrames == 0); ++f) {
        Frames(1);
        ++adFrames;
        ASSERT_EQ(gm().currentGameState, GameState::Menu) << "frame " << f;
    }
    EXPECT_NEAR(adFrames / 60.0, 30.0, 0.5);
    EXPECT_FALSE(menu().isClickStartBiggerButton);
    EXPECT_TRUE(gm().isStartBigger);
    // Once it is over, the connecting sequence ends and the match starts with the reward.
    Seconds(2.05);
    ASSERT_EQ(gm().currentGameState, GameState::Game);
    EXPECT_GE(local().currentMass, gm().startBiggerMass);  // and whatever it ate since
    EXPECT_LT(local().currentMass, gm().startBiggerMass + 100);
    EXPECT_FALSE(gm().isStartBigger);
}

TEST_F(MainMenuTest, WithoutANetworkPlayShowsTheNoticeAndNoMatchStarts) {
    Loaded();
    gm().isNetworkReachable = [] { return false; };
    ASSERT_TRUE(Tap("PlayButton"));
    Seconds(1.3);
    EXPECT_EQ(gm().currentGameState, GameState::Menu);
    EXPECT_TRUE(menu().IsInternetConnectionNotificationShown());
    EXPECT_FALSE(Shown("PlayButton"));
    // While it slides in (nearly up by now), nothing can be pressed.
    EXPECT_TRUE(menu().IsPanelSliding());
    EXPECT_GT(W("internetConnectionNotification")->anchoredPosition.y, -100.f);
    EXPECT_FALSE(Tap("internetConnectionNotification/ExitButton"));
    Seconds(0.75);
    EXPECT_FALSE(menu().IsPanelSliding());
    EXPECT_TRUE(menu().IsBlackPanelShown());
    EXPECT_NEAR(W("internetConnectionNotification")->anchoredPosition.y, 0.f, 0.01f);
    ASSERT_TRUE(Tap("internetConnectionNotification/ExitButton"));
    EXPECT_FALSE(menu().IsBlackPanelShown());
    EXPECT_TRUE(Shown("PlayButton"));
    Seconds(1.05);
    EXPECT_FALSE(menu().IsInternetConnectionNotificationShown());
    EXPECT_NEAR(W("internetConnectionNotification")->anchoredPosition.y, -1080.f, 0.01f);
    EXPECT_EQ(gm().currentGameState, GameState::Menu);
    EXPECT_FALSE(local().gameObject->activeSelf());
}

TEST_F(MainMenuTest, TheLevelBarShowsTheLevelsRange) {
    const std::vector<int32_t> v{0, 1000, 4600, 11200};
    struct Case {
        int32_t level, xp;
        const char* levelText;
        const char* xpText;
        float min, max, value;
    };
    const Case cases[] = {
        {0, 0, "1", "0 / 1000", 0.f, 1002.f, 2.f},
        {1, 2500, "2", "2500 / 4600", 1000.f, 4602.f, 2502.f},
        // The last two levels show the same last range.
        {2, 4600, "3", "4600 / 11200", 4600.f, 11202.f, 4602.f},
        {3, 11200, "4", "11200 / 11200", 4600.f, 11202.f, 11202.f},
    };
    for (const Case& c : cases) {
        const LevelBar bar = LevelBar::For(c.level, c.xp, v);
        EXPECT_EQ(bar.levelText, c.levelText);
        EXPECT_EQ(bar.levelXPText, c.xpText);
        EXPECT_FLOAT_EQ(bar.minValue, c.min) << c.level;
        EXPECT_FLOAT_EQ(bar.maxValue, c.max) << c.level;
        EXPECT_FLOAT_EQ(bar.value, c.value) << c.level;
    }
    // A table of one level has no range to show: nothing to it, and no reading past its end.
    const LevelBar one = LevelBar::For(0, 30, {0});
    EXPECT_EQ(one.levelXPText, "30 / 0");

    // On the menu, from the saved XP and the shipped table.
    PlayerPrefs::SetInt("XP", 2500);
    Loaded();
    const int32_t level = gm().GetPlayerLevel();
    const LevelBar expected = LevelBar::For(level, 2500, gm().levelXPValues);
    EXPECT_EQ(TextOf("levelText"), std::to_string(level + 1));
    EXPECT_EQ(TextOf("levelXPText"), expected.levelXPText);
    auto* slider = W<Slider>("xpSlider");
    EXPECT_FLOAT_EQ(slider->minValue(), expected.minValue);
    EXPECT_FLOAT_EQ(slider->maxValue(), expected.maxValue);
    EXPECT_FLOAT_EQ(slider->value(), 2502.f);
}

TEST_F(MainMenuTest, ComingBackFromAMatchShowsTheNewCoinsAndLevelAtOnce) {
    Loaded();
    ASSERT_TRUE(Tap("gameModeButtons/1"));
    ASSERT_TRUE(Tap("PlayButton"));
    Seconds(1.1);
    ASSERT_EQ(gm().currentGameState, GameState::Game);
    // What the end-of-match panel does on its way out.
    PlayerPrefs::SetInt("Coin", 320);
    PlayerPrefs::SetInt("XP", 1200);
    gm().currentGameState = GameState::Menu;
    gm().showSpinWheelCount = gm().showSpinWheelMaxCount;
    menu().ShowMenu(true);
    menu().Initialize(true, false);
    EXPECT_TRUE(Shown("PlayButton"));
    EXPECT_FALSE(Shown("loadingText"));
    EXPECT_EQ(TextOf("coinText"), "320");
    EXPECT_EQ(TextOf("levelXPText"), LevelBar::For(gm().GetPlayerLevel(), 1200, gm().levelXPValues).levelXPText);
    EXPECT_FLOAT_EQ(gm().mainCamera->transform()->position().x, 2000.f);
    // The chosen mode is kept while the game runs.
    EXPECT_EQ(gm().newGameModeMenu, GameMode::Teams);
    EXPECT_EQ(W<Button>("gameModeButtons/1")->color, menu().gameModeButtonActivatedColor);
    EXPECT_EQ(W<Button>("gameModeButtons/0")->color, menu().gameModeButtonDeactivatedColor);
    // A level gained goes first (its panel): the spin wheel waits; without one it is due.
    ASSERT_TRUE(menu().IsLevelUpPanelShown());
    EXPECT_EQ(gm().showSpinWheelCount, gm().showSpinWheelMaxCount);
    gm().lastPlayerLevel = gm().GetPlayerLevel();
    menu().Initialize(true, true);
    EXPECT_EQ(gm().showSpinWheelCount, 0);
}

TEST_F(MainMenuTest, TheNicknameIsSavedAsTypedAndLabelsTheLocalCell) {
    PlayerPrefs::SetString("PlayerNickname", "Old");
    Loaded();
    EXPECT_EQ(W<InputField>("nickNameInput")->text(), "Old");
    ASSERT_TRUE(Tap("nickNameInput"));
    // No trimming and no rule but the field's limit of 16 characters.
    ASSERT_TRUE(world->events->TypeText(" Zo\xC3\xAB \xE6\x88\x98\xE5\xA3\xAB "));
    EXPECT_EQ(PlayerPrefs::GetString("PlayerNickname"), "Old");
    // Pressing play ends the edit first.
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_EQ(PlayerPrefs::GetString("PlayerNickname"), " Zo\xC3\xAB \xE6\x88\x98\xE5\xA3\xAB ");
    Seconds(1.1);
    ASSERT_EQ(gm().currentGameState, GameState::Game);
    EXPECT_EQ(local().name, " Zo\xC3\xAB \xE6\x88\x98\xE5\xA3\xAB ");
    // The limit holds for a long paste too.
    gm().currentGameState = GameState::Menu;
    menu().ShowMenu(true);
    menu().Initialize(false, false);
    ASSERT_TRUE(Tap("nickNameInput"));
    world->events->TypeText("abcdefghijklmnopqrstuvwxyz");
    world->events->PressTextKey(EventSystem::TextKey::Submit, false);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerNickname"), "abcdefghijklmnop");
}

TEST_F(MainMenuTest, LanguageArrowsStayWithinTheElevenLanguagesAndRewriteEveryText) {
    Loaded();
    ASSERT_TRUE(Tap("SettingsButton"));
    Seconds(1.05);
    EXPECT_EQ(W<Image>("flagImage")->sprite, "flag_English");
    ASSERT_TRUE(Tap("LanguageArrowButton/-1"));
    EXPECT_EQ(menu().currentLanguage, MenuUIManager::Languages::English);
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(Tap("LanguageArrowButton/1"));
    EXPECT_EQ(Localization::CurrentLanguage(), "Japanese");
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "Japanese");
    EXPECT_EQ(W<Image>("flagImage")->sprite, "flag_Japanese");
    // Every menu text now reads in Japanese, and the formats too.
    EXPECT_EQ(TextOf("settingsPanel/title"), Localization::Get("SETTINGS"));
    EXPECT_EQ(TextOf("PlayButton/Text"), Localization::Get("PLAY"));
    EXPECT_EQ(TextOf("gameModeText"), Localization::Get("GAME MODE"));
    EXPECT_EQ(TextOf("nickNameInput/Placeholder"), Localization::Get("Your nickname"));
    EXPECT_NE(TextOf("PlayButton/Text"), "PLAY");
    EXPECT_EQ(menu().levelTextFormat, Localization::Get("LEVEL {0}"));
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(Tap("LanguageArrowButton/1"));
    EXPECT_EQ(menu().currentLanguage, MenuUIManager::Languages::Portuguese);
    EXPECT_EQ(Localization::CurrentLanguage(), "Portuguese");
    EXPECT_EQ(TextOf("PlayButton/Text"), "JOGAR");
}

TEST_F(MainMenuTest, ButtonPositionsLightOnlyTheSavedSideAndDarkModeToggles) {
    struct Case {
        int saved;
        bool left, right;
    };
    for (const Case& c : {Case{1, false, true}, Case{-1, true, false}, Case{0, false, false}, Case{7, false, false}}) {
        PlayerPrefs::SetInt("ButtonPositions", c.saved);
        Loaded();
        ASSERT_TRUE(Tap("SettingsButton"));
        const Color on = menu().activatedButtonColor, off = menu().deactivatedButtonColor;
        EXPECT_EQ(W<Button>("buttonPositionLeftButton")->color, c.left ? on : off) << c.saved;
        EXPECT_EQ(W<Button>("buttonPositionRightButton")->color, c.right ? on : off) << c.saved;
        world.reset();
    }
    Loaded();
    ASSERT_TRUE(Tap("SettingsButton"));
    Seconds(1.05);
    ASSERT_TRUE(Tap("buttonPositionLeftButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("ButtonPositions"), -1);
    EXPECT_EQ(W<Button>("buttonPositionLeftButton")->color, menu().activatedButtonColor);
    EXPECT_FLOAT_EQ(menu().DarkModeKnobX(), -250.f);
    ASSERT_TRUE(Tap("DarkModeButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("DarkMode"), 1);
    EXPECT_FLOAT_EQ(menu().DarkModeKnobX(), -50.f);
    EXPECT_EQ(W<Image>("darkModeToggleBackground")->color, menu().activatedButtonColor);
    // The whole game turns dark: the menu's texts and floor, the camera.
    EXPECT_EQ(W<Text>("headerText")->color, menu().darkModeTextColor);
    EXPECT_FLOAT_EQ(W<Text>("headerText")->outlineWidth, menu().darkModeHeaderTextOutlineValue);
    EXPECT_FLOAT_EQ(W<Text>("connectionText")->outlineWidth, menu().darkModeLoadingTextOutlineValue);
    EXPECT_EQ(W<Image>("menuBackground")->sprite, gm().backgroundDark);
    EXPECT_EQ(gm().mainCamera->backgroundColor, gm().darkModeCameraColor);
    ASSERT_TRUE(Tap("DarkModeButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("DarkMode"), 0);
    EXPECT_EQ(W<Image>("menuBackground")->sprite, gm().backgroundLight);
    // The panel closes: the backdrop goes at once, the panel once it is down.
    ASSERT_TRUE(Tap("settingsPanel/ExitButton"));
    EXPECT_FALSE(menu().IsBlackPanelShown());
    EXPECT_TRUE(menu().IsSettingsPanelShown());
    Seconds(1.05);
    EXPECT_FALSE(menu().IsSettingsPanelShown());
    EXPECT_FALSE(menu().IsPanelSliding());
    // The side chosen is where the match puts its buttons.
    ASSERT_TRUE(Tap("PlayButton"));
    Seconds(1.1);
    ASSERT_EQ(gm().currentGameState, GameState::Game);
    EXPECT_LT(W("boostButton")->canvasRect().x, 960.f);
}

TEST_F(MainMenuTest, APanelEasesUpWithinASecondAndTheBlockerTakesPressesMeanwhile) {
    Loaded();
    ASSERT_TRUE(Tap("SettingsButton"));
    Widget* panel = W("settingsPanel");
    EXPECT_TRUE(menu().IsBlackPanelShown());
    EXPECT_TRUE(menu().IsPanelSliding());
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, -1080.f);  // the press's frame moves nothing yet
    EXPECT_FALSE(Tap("PlayButton"));
    float last = panel->anchoredPosition.y;
    for (int f = 0; f < 20; ++f) {
        Frames(1);
        // It rises every frame, the share it closes growing with the time it has moved.
        EXPECT_GT(panel->anchoredPosition.y, last);
        last = panel->anchoredPosition.y;
    }
    EXPECT_GT(last, -40.f);
    EXPECT_FALSE(Tap("settingsPanel/ExitButton"));
    Seconds(0.7);
    EXPECT_FALSE(menu().IsPanelSliding());
    EXPECT_NEAR(panel->anchoredPosition.y, 0.f, 1e-3f);
    EXPECT_TRUE(Tap("settingsPanel/ExitButton"));
    // The back button closes it too; with nothing open it does nothing.
    Seconds(1.05);
    EXPECT_FALSE(menu().Back());
    ASSERT_TRUE(Tap("SettingsButton"));
    Seconds(1.05);
    EXPECT_TRUE(menu().Back());
    Seconds(1.05);
    EXPECT_FALSE(menu().IsSettingsPanelShown());
}

TEST_F(MainMenuTest, AChangeOfLanguageRewritesEveryTextAtOnceShownOrNot) {
    // Every phrase whose Japanese differs from its English, as the tables give them.
    nlohmann::json english, japanese;
    std::ifstream(std::string(GLEAMIO_SOURCE_DIR) + "/assets/i18n/English.json") >> english;
    std::ifstream(std::string(GLEAMIO_SOURCE_DIR) + "/assets/i18n/Japanese.json") >> japanese;
    std::set<std::string> untranslated;
    for (auto it = english.begin(); it != english.end(); ++it) {
        const std::string text = it.value().get<std::string>();
        if (japanese.contains(it.key()) && japanese[it.key()].get<std::string>() != text) untranslated.insert(text);
    }
    ASSERT_GT(untranslated.size(), 40u);
    Loaded();
    // The match's panels have been shown in English once: the end panel of a life, the exit panel.
    StartMatch(GameMode::FFA);
    world->inGameUI->ClickPauseButton();
    world->inGameUI->ClickExitPanelAnswer(true);
    Seconds(3);
    world->inGameUI->ClickPlayerStatisticPanelExitButton(false);
    Seconds(1.1);
    menu().ClickSettingsButton();
    Seconds(1.1);
    for (int i = 0; i < 7; ++i) menu().ClickLanguageArrowButton(1);
    ASSERT_EQ(Localization::CurrentLanguage(), "Japanese");
    // At once, before a frame is drawn: the menu, its panels and the match's, shown or hidden.
    std::vector<std::string> english_left;
    std::function<void(Widget&, const std::string&)> walk = [&](Widget& w, const std::string& path) {
        if (auto* t = dynamic_cast<Text*>(&w); t && untranslated.count(t->text)) english_left.push_back(path + " \"" + t->text + "\"");
        for (auto& c : w.children()) walk(*c, path + "/" + c->name);
    };
    // (The house ads' overlay writes its texts again before it next plays.)
    for (auto& c : world->canvas->children())
        if (c->name != "AdOverlay") walk(*c, "/" + c->name);
    EXPECT_TRUE(english_left.empty()) << ::testing::PrintToString(english_left);
}
