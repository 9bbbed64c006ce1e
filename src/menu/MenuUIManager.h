#pragma once
#include "menu/DailyBonusPanel.h"
#include "menu/EarnCoinPanel.h"
#include "menu/FontButton.h"
#include "game/FontItemData.h"
#include "menu/FontsPanel.h"
#include "menu/ItemInShop.h"
#include "menu/FreeCoinPanel.h"
#include "menu/LevelUpPanel.h"
#include "menu/LoadingPanel.h"
#include "menu/MainPanel.h"
#include "menu/OnlinePanel.h"
#include "menu/MenuPanel.h"
#include "menu/PanelSlide.h"
#include "menu/GdprPanel.h"
#include "menu/RateUsPanel.h"
#include "menu/LeaderboardPanel.h"
#include "menu/TutorialPanel.h"
#include "menu/SettingsPanel.h"
#include "game/SkinItemData.h"
#include "menu/SkinPreview.h"
#include "menu/SkinsPanel.h"
#include "menu/SpinWheelPanel.h"
#include "game/ItemCatalogue.h"
#include "game/MatchEvents.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include <cstdint>
#include <string>
#include <vector>

class Widget;

// The main menu (a scene singleton) and holder of the skin and font catalogue: a facade that keeps
// the operations the match and the other panels call, over one class per panel (the main screen,
// the loading and connecting work with the no-connection notice, settings, the panel slides).
// Its widgets are its own; the rest of the game asks by intention.
// The end-of-match panel brings the player back with ShowMenu(true) and Initialize(checkLevel, false).
class MenuUIManager : public Component, public MatchEvents, public ItemCatalogue {
public:
    explicit MenuUIManager(GameObject* owner);
    ~MenuUIManager() override;
    static MenuUIManager* instance;

    // The argument of ClickExitButton: which panel a close button closes.
    enum class ExitType : int32_t {
        InternetConnectionNotification = 0, SkinsPanel = 1, FreeCoinPanel = 2, SettingsPanel = 3, EarnCoinPanel = 4,
        FontsPanel = 5, TutorialPanel = 6, RateUsPanel = 7, LevelUpPanel = 8, SpinWheelPanel = 9
    };
    // The interface languages, in the order of the settings panel's arrows; the names are the
    // localization's language names. Max counts them and is never chosen.
    enum class Languages : int32_t {
        English = 0, Chinese, Spanish, German, Korean, French, Russian, Japanese, Italian, Turkish, Portuguese, Max
    };
    // The spin wheel's buy buttons, and what the earn panel reports.
    enum class SpinWheelBuyType : int32_t { Ads = 0, Time = 1 };
    enum class EarnType : int32_t { Coin = 0, XP = 1, Purchase = 2 };

    std::vector<SkinItemData> classicSkinItemDatas, movingSkinItemDatas, premiumSkinItemDatas,
        glassesSkinItemDatas, specialSkinItemDatas;
    std::vector<FontItemData> fontItemDatas;
    bool isShowRateUsPanel = false;
    bool isShowGDRP = false;                // the consent check asks for the consent panel at the end of the first loading
    bool isFirstInit = true;                // until the loading sequence of the first start ends
    bool playTutorial = false;              // the first tutorial is open; closing it starts the match
    int tutorialPanelCurrentIndex = 0;      // the tutorial's page shown
    Languages currentLanguage = Languages::English;
    bool isClickStartBiggerButton = false;  // the start-bigger ad is on screen
    // Formats in the current language (CheckLocalizationTextFormat).
    std::string earnCoinTextFormat, spinWheelFreeTimeTextFormat, levelTextFormat, dailyBonusDayTextFormat;

    // --- Scene values ---
    Color gameModeButtonActivatedColor{}, gameModeButtonDeactivatedColor{};
    Color activatedButtonColor{}, deactivatedButtonColor{};
    Color lightModeTextColor{}, darkModeTextColor{};
    float lightModeHeaderTextOutlineValue = 0.f, darkModeHeaderTextOutlineValue = 0.f;
    float lightModeLoadingTextOutlineValue = 0.f, darkModeLoadingTextOutlineValue = 0.f;
    Color lightModePanelColor{}, darkModePanelColor{}, lightModePanelTextColor{}, darkModePanelTextColor{};
    Color lightModeVeilColor{}, darkModeVeilColor{};
    Color videoAdsAvailableColor{}, videoAdsNotAvailableColor{};  // rewarded-ad buttons with and without a ready ad
    std::vector<std::string> localizationIcons;  // flag sprites by Languages value
    std::vector<int32_t> dailyBonusPrices;       // coins of each day card; its length is the run of days
    // The shop: cards a page, the tab tints, the buy button's tints and the ad progress format.
    int32_t skinsPanelItemCountOnView = 4, fontsPanelItemCountOnView = 4;
    Color usedSkinTypeButtonColor{}, unUsedSkinTypeButtonColor{};
    Color buyDefaultColor{0.2f, 0.78f, 0.35f, 1.f}, buyErrorColor{0.93f, 0.3f, 0.33f, 1.f};
    std::string skinVideoAdsTextFormat = "{0}/{1}";
    float skinButtonEyeStartYScale = 0.f;  // the preview face's height at rest

    struct Look {
        MainPanel::Look main;
        LoadingPanel::Look loading;
        SettingsPanel::Look settings;
        RateUsPanel::Look rateUs;
        LeaderboardPanel::Look leaderboard;
        GdprPanel::Look gdpr;
        TutorialPanel::Look tutorial;
        FreeCoinPanel::Look freeCoin;
        FreeCoinPanel::Settings freeCoinSettings;
        SkinsPanel::Look skins;
        FontsPanel::Look fonts;
        SkinPreview::Look skinPreview;
        FontButton::Look fontButton;
        DailyBonusPanel::Look dailyBonus;
        SpinWheelPanel::Look spinWheel;
        EarnCoinPanel::Look earn;
        LevelUpPanel::Look levelUp;
        OnlinePanel::Look online;
        OnlinePanel::Settings onlineSettings;
        Color blackPanelColor{0.f, 0.f, 0.f, 0.6f};
    };
    // Builds the whole menu under `root`, shown, its central controls hidden until it has loaded.
    void Build(Widget& root, const Look& look);

    // --- Called by the match and the other panels ---
    void Initialize(bool checkLevel = false, bool levelUpAgain = false);
    void ShowMenu(bool show);
    bool IsMenuShown() const;
    void UpdateCoinText();
    void UpdateLevelBar();
    void CheckDarkMode(bool pDarkMode);
    // The language changed: the formats are read again and every text of the menu, shown or not,
    // is written again in the new language at once.
    void RefreshLanguage();
    void CheckLocalizationTextFormat();
    bool IsRateUsPanelShown() const;
    bool IsLeaderboardShown() const { return leaderboard_.shown(); }
    void HideRateUsPanel();
    // The game's own rating panel, for when the store's review dialog fails.
    void ClickCustomRateUsPanel();
    // The rating request of a return to the menu: the store's review dialog (whose errors open
    // the custom panel), reported once; the request is no longer due.
    void ClickRateUsPanel();
    // The consent card, at the end of the first start's loading when the consent check asked for it.
    void ShowGDPRPanel();
    // The tutorial from its first page.
    void ClickTutorialButton();
    // Shows the tutorial's page tutorialPanelCurrentIndex alone and plays its clip.
    void CheckTutorialClips();
    void StopTutorialClips();
    // Timer: the consent is kept once it has stood for a moment.
    void GDPRShown();
    // Callbacks of the rewarded ads the menu asks for.
    void SuccessSpinWheelVideoAds();
    void SuccessStartBiggerVideoAds();
    void UnSuccessStartBiggerVideoAds();
    // The record whose name matches, or nullptr.
    const FontItemData* FindFont(const std::string& fontName) const override;
    const SkinItemData* FindSkin(const std::string& skinName) const override;
    const std::vector<SkinItemData>& SkinsOf(SkinType kind) const override;
    const std::vector<FontItemData>& Fonts() const override { return fontItemDatas; }

    // --- Bound to the menu's controls ---
    void ClickPlayButton();
    void ClickSettingsButton();
    void ClickGameModeButton(int gameModeIndex);
    void ClickButtonPositionsButton(int value);
    void ClickDarkModeButton();
    void ClickLanguageArrowButton(int value);
    void ClickLeaderBoardButton();
    // The online panel: the rooms the menu can find, and a typed address.
    void ClickOnlineButton();
    void ClickStartBiggerButton();
    void ClickExitButton(int exitTypeIndex);
    void OnEndNicknameInput();
    void ClickSkinsPanel();
    void ClickFontsPanel();
    void ClickSkinPanelType(int index);
    void ClickSkinsPanelArrow(int direction);
    void ClickFontsPanelArrow(int direction);

    // --- The shop ---
    // Built once, from the first Initialize: every card of the catalogue.
    void InitSkinsPanel();
    void InitFontsPanel();
    // Redraw the cards of the used skin's kind and the skin preview; all font cards and the font button.
    void CheckSkinItems();
    void CheckFontItems();
    // The page that holds the skin or font in use.
    int FindItemPanelShowingIndex(ItemInShop::ItemType type) const;
    void CheckSkinsButtonImage();
    void CheckFontsButtonText();
    void CheckSkinTypeButton();
    const SkinsPanel& skinsPanel() const { return skins_; }
    const FontsPanel& fontsPanel() const { return fonts_; }
    SkinPreview& skinPreview() { return preview_; }
    const FontButton& fontButton() const { return fontButton_; }
    bool IsSkinsPanelShown() const { return skins_.shown(); }
    bool IsFontsPanelShown() const { return fonts_.shown(); }
    void ClickFreeCoinPanel();
    void ClickFreeCoinPanelArrow(int direction);
    // The shops' free-coins button: the shop closes and the spin wheel opens.
    void ClickFreeCoinButton();
    void ClickRateStarButton(bool goStore);
    void ClickRateUsButton();
    void ClickGDPRAcceptButton();
    void ClickTutorialPanelArrow(int direction);
    void ClickMoreGamesButton();
    void ClickTermsButton();
    void ClickPrivacyButton();

    // --- For the menu's own panels ---
    void ChangeCenterGameObjectStatus(bool status);
    // Slides an activated panel up from below the screen, or back down and out.
    void SlideIn(Widget* panel);
    void SlideOut(Widget* panel);
    // Gone at once, without a slide, back to its resting place below the screen.
    void HideAtOnce(Widget* panel);
    // The connecting screen in the place of the central controls, while a join runs; hiding it
    // brings back the online panel's backdrop, for the panel that shows the outcome.
    void ShowConnecting(bool show);
    bool IsOnlinePanelShown() const { return online_.shown(); }
    OnlinePanel& onlinePanel() { return online_; }
    void LoadingImageAnimation() { loading_.LoadingImageAnimation(); }
    void CheckFreeCoinPanel() { freeCoin_.CheckFreeCoinPanel(); }
    const FreeCoinPanel& freeCoinPanel() const { return freeCoin_; }
    // The list and its cards, which the match controller downloads and builds.
    FreeCoinPanel& freeCoinPanel() { return freeCoin_; }
    bool IsFreeCoinPanelShown() const { return freeCoin_.shown(); }

    // --- The daily bonus, the spin wheel, the earn and the level-up panels ---
    void InitDailyBonusPanel();
    // Opens the daily bonus when a day's card can be collected; else the first start loads and
    // later ones show the central controls.
    void CheckDailyBonus();
    // A day card's collect tap: pays it, closes the panel and schedules tomorrow's reminder.
    void CollectDailyBonus(const DailyBonusItem& item);
    void ExitDailyBonusPanel();
    void InitSpinWheelPanel();
    void CheckSpinWheelTime();
    void ClickSpinWheelPanel();
    void ClickSpinWheelButton(int index);
    void CheckSpinWheelRealTime();
    void CheckSpinWheelVideoAds();
    // Pays the prize of the wheel's resting angle (0 to 360 degrees).
    void SpinWheelPrize(float rotationZ);
    void ShowEarnPanel(EarnType earnType, int32_t value);
    void InitLevelUpPanelUnlockedSkins();
    void InitLevelUpPanelUnlockedFonts();
    void CheckLevelUpPanelUnlockedSkins(int32_t levelValue);
    void CheckLevelUpPanelUnlockedFonts(int32_t levelValue);
    void CloseLevelUpPanel();
    // One level of the level-up panel, of the `gained` levels still to show.
    void LevelUpStep(int32_t gained);
    bool IsDailyBonusPanelShown() const { return dailyBonus_.shown(); }
    bool IsSpinWheelPanelShown() const { return spinWheel_.shown(); }
    bool IsSpinWheelSpinning() const { return spinWheel_.spinning(); }
    bool IsSpinWheelFree() const { return spinWheel_.isFree(); }
    bool IsEarnPanelShown() const { return earn_.shown(); }
    bool IsLevelUpPanelShown() const { return levelUp_.shown(); }
    const DailyBonusPanel& dailyBonusPanel() const { return dailyBonus_; }
    const SpinWheelPanel& spinWheelPanel() const { return spinWheel_; }
    const LevelUpPanel& levelUpPanel() const { return levelUp_; }

    // --- Intentions, for the app and tests ---
    // The back button (Esc, a phone's back): the open panels are asked top first and the first
    // that takes it answers (most close as their close button would). False when none takes it.
    bool Back();
    bool IsConnecting() const;
    bool IsLoading() const;
    bool IsInternetConnectionNotificationShown() const { return loading_.noticeShown(); }
    bool IsSettingsPanelShown() const { return settings_.shown(); }
    bool IsGdprPanelShown() const { return gdpr_.shown(); }
    bool IsTutorialPanelShown() const { return tutorial_.shown(); }
    int TutorialPageCount() const { return tutorial_.pageCount(); }
    const TutorialClip* TutorialClipAt(int index) const { return tutorial_.clip(index); }
    Image* TutorialKeyCap(int index, TutorialClip::Key key) const { return tutorial_.keyCap(index, key); }
    bool IsStartBiggerOffered() const { return loading_.startBiggerShown(); }
    bool IsPanelSliding() const { return slide_.blocking(); }
    bool IsBlackPanelShown() const { return slide_.backdropShown(); }
    float SpinnerAngle() const { return loading_.spinnerAngle(); }
    float DarkModeKnobX() const { return settings_.knobX(); }

    void Update() override;

private:
    // What the game publishes, shown.
    void OnGameReady() override;
    void OnDarkModeChanged(bool dark) override;
    void OnLanguageChanged() override;
    void OnCoinsChanged() override;
    void OnRateUsDue() override;
    void OnConsentAsked(bool ask) override;
    void OnReviewFallback() override;
    void OnFreeCoinGamesWanted() override;
    void OnFreeCoinPanelWanted() override;
    void OnRewardedAdPaid(RewardedAd kind) override;
    void OnRewardedAdMissed(RewardedAd kind) override;
    void OnMatchStarting() override;

    void CheckSkinButtonEyeAnimation();
    void CheckSkinButtonPremiumParticle();
    void CheckSkinButtonSpecialParticle();
    void CheckGameModeButtons();
    void CheckSettingsPanel();
    void ChangeCurrentLanguage();
    void RefreshTexts();
    void Slide(Widget* panel, bool in);
    // Ends the slide under way on `panel`, if any, as a finished slide would end.
    void StopSlide(Widget* panel);
    // The store page, or the store's plain address when the page can't be opened.
    void OpenStorePage();

    Widget* root_ = nullptr;
    MainPanel main_;
    LoadingPanel loading_;
    SettingsPanel settings_;
    DailyBonusPanel dailyBonus_;
    SpinWheelPanel spinWheel_;
    EarnCoinPanel earn_;
    LevelUpPanel levelUp_;
    SequenceHandle spinSequence_ = 0;
    bool rewardsBuilt_ = false;
    SkinsPanel skins_;
    FontsPanel fonts_;
    SkinPreview preview_;
    FontButton fontButton_;
    bool shopBuilt_ = false;
    FreeCoinPanel freeCoin_;
    RateUsPanel rateUs_;
    LeaderboardPanel leaderboard_;
    GdprPanel gdpr_;
    TutorialPanel tutorial_;
    OnlinePanel online_;
    PanelSlide slide_;
    SequenceHandle loadingSequence_ = 0, connectionSequence_ = 0;
    struct Sliding {
        Widget* panel;
        SequenceHandle sequence;
    };
    std::vector<Sliding> slides_;
    uint32_t textRevision_ = 0;  // the language revision the texts were written in
    // Every panel, once, top first: dark mode, texts and the back key walk this list.
    std::vector<MenuPanel*> panels_;
};
