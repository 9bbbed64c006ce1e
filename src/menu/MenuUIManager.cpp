#include "menu/MenuUIManager.h"
#include "match/Wallet.h"
#include "platform/ui/Canvas.h"
#include "game/MatchListener.h"
#include "match/GameManager.h"
#include "menu/LevelBar.h"
#include "menu/SpinWheelRules.h"
#include "platform/AddressOpener.h"
#include "platform/Camera.h"
#include "platform/ColorPrefs.h"
#include "platform/GameServices.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widget.h"
#include "services/AdsManager.h"
#include <algorithm>
#include <vector>

MenuUIManager* MenuUIManager::instance = nullptr;

MenuUIManager::MenuUIManager(GameObject* owner)
    : Component(owner),
      // Top first, as the back key asks them: the consent card over everything, the notice, the
      // prize cards over the wheel and the day's cards, then the side panels.
      panels_{&gdpr_,    &loading_, &levelUp_, &earn_,    &spinWheel_, &dailyBonus_, &settings_,
              &skins_,   &fonts_,   &rateUs_,  &tutorial_, &freeCoin_,  &leaderboard_,
              &online_} {
    isFirstInit = true;
    if (!instance) instance = this;
    owner->scene->AddUpdate(this);
    RegisterMethod("LoadingImageAnimation", [this] { LoadingImageAnimation(); });
    RegisterMethod("CheckSpinWheelRealTime", [this] { CheckSpinWheelRealTime(); });
    RegisterMethod("CheckSpinWheelVideoAds", [this] { CheckSpinWheelVideoAds(); });
    RegisterMethod("CloseLevelUpPanel", [this] { CloseLevelUpPanel(); });
    RegisterMethod("CheckEyeAnimation", [this] { levelUp_.CheckEyeAnimation(*this, &scene().time); });
    RegisterMethod("GDPRShown", [this] { GDPRShown(); });
    RegisterMethod("CheckSkinButtonEyeAnimation", [this] { CheckSkinButtonEyeAnimation(); });
    RegisterMethod("CheckSkinButtonPremiumParticle", [this] { CheckSkinButtonPremiumParticle(); });
    RegisterMethod("CheckSkinButtonSpecialParticle", [this] { CheckSkinButtonSpecialParticle(); });
    RegisterMethod("CheckVideoAds", [this] {
        // The video card's timer ends itself once the free-coin panel is closed.
        if (!freeCoin_.shown()) CancelInvoke("CheckVideoAds");
        else freeCoin_.CheckVideoAds();
    });
}

MenuUIManager::~MenuUIManager() {
    MatchEvents::Unsubscribe(this);
    if (GameManager::instance && GameManager::instance->catalogue == this) GameManager::instance->catalogue = nullptr;
    if (instance == this) instance = nullptr;
}

void MenuUIManager::Build(Widget& root, const Look& look) {
    root_ = &root;
    if (instance == this) MatchEvents::Subscribe(this);
    // The match draws the bots' and the local cell's looks from this menu's catalogue.
    if (instance == this && GameManager::instance) GameManager::instance->catalogue = this;
    // Drawing order: the screen, what shows while it works, the backdrop, the panels, the blocker.
    main_.Build(*this, root, look.main);
    loading_.Build(*this, root, look.loading);
    Widget* wheel = spinWheel_.BuildMenuButton(*this, root, look.spinWheel);
    main_.AddCenterObject(wheel);
    slide_.BuildBackdrop(root, look.blackPanelColor);
    settings_.Build(*this, root, look.settings);
    skins_.Build(*this, root, look.skins);
    fonts_.Build(*this, root, look.fonts);
    if (Widget* center = main_.center()) {
        // Beside Play: the skin in use, and the font in use.
        preview_.Build(*this, *center, {-500.f, -200.f}, look.skinPreview);
        fontButton_.Build(*this, *center, {500.f, -200.f}, look.fontButton);
        main_.SetSideTiles(preview_.button(), fontButton_.button(), wheel);
    }
    rateUs_.Build(*this, root, look.rateUs);
    leaderboard_.Build(*this, root, look.leaderboard);
    online_.Build(*this, root, look.online, look.onlineSettings);
    tutorial_.Build(*this, root, look.tutorial);
    FreeCoinPanel::Look freeCoinLook = look.freeCoin;
    freeCoinLook.card.videoAdsAvailableColor = videoAdsAvailableColor;
    freeCoinLook.card.videoAdsNotAvailableColor = videoAdsNotAvailableColor;
    freeCoin_.Build(*this, root, freeCoinLook, look.freeCoinSettings);
    if (Button* b = main_.freeCoinPanelButton()) freeCoin_.SetFreeCoinButtons({b});
    // The prize panels come over the wheel and the free-coin cards that pay them.
    dailyBonus_.Build(*this, root, look.dailyBonus);
    spinWheel_.Build(*this, root, look.spinWheel);
    earn_.Build(*this, root, look.earn);
    levelUp_.Build(*this, root, look.levelUp);
    loading_.BuildNotice(*this, root, look.loading);
    // The consent card covers everything, the panels too.
    gdpr_.Build(*this, root, look.gdpr);
    // A small or portrait window shrinks the panels to its room rather than cutting them.
    for (MenuPanel* p : panels_)
        if (Widget* w = p->panel()) w->fitToParent = true;
    slide_.BuildBlocker(root);
    main_.ShowCenter(false);
    textRevision_ = Localization::Revision();
}

// ---------------------------------------------------------------- refresh

void MenuUIManager::Initialize(bool checkLevel, bool levelUpAgain) {
    GameManager* gm = GameManager::instance;
    // The arena goes out of view behind the menu.
    if (gm && gm->mainCamera) {
        gm->mainCamera->orthographicSize = 0.1f;
        Transform* cam = gm->mainCamera->transform();
        cam->SetPosition({2000.f, 0.f, cam->position().z});
    }
    // The format strings come first, because the daily bonus check below draws its cards with
    // them.
    CheckLocalizationTextFormat();
    if (isFirstInit) {
        // isFirstInit stays true until the loading sequence ends, so this branch can run more than
        // once. The two flags keep the panels from being filled twice.
        if (!rewardsBuilt_ && root_) {
            rewardsBuilt_ = true;
            InitDailyBonusPanel();
            InitLevelUpPanelUnlockedSkins();
            InitLevelUpPanelUnlockedFonts();
            InitSpinWheelPanel();
        }
        if (!shopBuilt_ && root_) {
            shopBuilt_ = true;
            InitSkinsPanel();
            InitFontsPanel();
        }
        main_.SetNickname(PlayerPrefs::GetString("PlayerNickname"));
        const auto& names = Localization::Languages();
        const auto it = std::find(names.begin(), names.end(), Localization::CurrentLanguage());
        // The enum value is the position in the list of languages, so both must keep the same
        // order. A language that isn't in the list falls back to English.
        currentLanguage = it == names.end() ? Languages::English : static_cast<Languages>(it - names.begin());
    }
    CheckDailyBonus();
    UpdateCoinText();
    UpdateLevelBar();
    CheckGameModeButtons();
    CheckSkinItems();
    CheckFontItems();
    CheckSpinWheelTime();
    if (gm) loading_.SetStartBiggerMass(gm->startBiggerMass);
    if (!checkLevel || !gm) return;
    if (!levelUpAgain) gm->CheckLast5ScoreSum();
    // Counts the levels not yet celebrated. LevelUpStep handles one and closing its card returns
    // here, so from last level 0 to level 2 this is first 2, then 1, then 0, and only then can the
    // rating or the wheel have its turn.
    const int32_t gained = gm->GetPlayerLevel() - gm->lastPlayerLevel;
    if (gained >= 1) {
        LevelUpStep(gained);
    } else if (isShowRateUsPanel) {
        ClickRateUsPanel();
    } else if (gm->showSpinWheelCount >= gm->showSpinWheelMaxCount) {
        // Reset before the wheel opens, so the next refresh doesn't open it again.
        gm->showSpinWheelCount = 0;
        ClickSpinWheelPanel();
    }
}

void MenuUIManager::CheckLocalizationTextFormat() {
    earnCoinTextFormat = Localization::Get("Earn {0}");
    dailyBonusDayTextFormat = Localization::Get("Day {0}");
    spinWheelFreeTimeTextFormat = Localization::Get("FREE");
    levelTextFormat = Localization::Get("LEVEL {0}");
}

void MenuUIManager::ShowMenu(bool show) {
    if (!root_) return;
    // Leaving the menu ends a nickname edit as leaving the field would.
    if (!show) main_.EndNicknameEdit();
    root_->SetActive(show);
}

bool MenuUIManager::IsMenuShown() const { return root_ && root_->activeSelf(); }

void MenuUIManager::UpdateCoinText() {
    const int32_t coins = Wallet::Coins();
    main_.SetCoins(coins);
    // An open shop counts its balance to the new one: the player sees the purchase.
    for (auto [shown, balance] : {std::pair{skins_.shown(), &skins_.coins()}, std::pair{fonts_.shown(), &fonts_.coins()}}) {
        if (shown) balance->CountTo(coins);
        else balance->Show(coins);
    }
}

void MenuUIManager::UpdateLevelBar() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    main_.SetLevelBar(LevelBar::For(gm->GetPlayerLevel(), Wallet::XP(), gm->levelXPValues));
}

void MenuUIManager::CheckGameModeButtons() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    main_.SetGameMode(static_cast<int>(gm->newGameModeMenu), gameModeButtonActivatedColor, gameModeButtonDeactivatedColor);
}

void MenuUIManager::ChangeCenterGameObjectStatus(bool status) {
    main_.ShowCenter(status);
    // The state of the free spin may have changed while the controls were hidden.
    if (status) CheckSpinWheelTime();
}

void MenuUIManager::CheckDarkMode(bool dark) {
    main_.SetTextStyle(dark ? darkModeTextColor : lightModeTextColor,
                       dark ? darkModeHeaderTextOutlineValue : lightModeHeaderTextOutlineValue);
    loading_.SetTextStyle(dark ? darkModeTextColor : lightModeTextColor,
                          dark ? darkModeLoadingTextOutlineValue : lightModeLoadingTextOutlineValue);
    if (GameManager* gm = GameManager::instance)
        main_.SetBackground(dark ? gm->backgroundDark : gm->backgroundLight, dark ? darkModeVeilColor : lightModeVeilColor);
    main_.SetDark(dark);
    const Color panel = dark ? darkModePanelColor : lightModePanelColor;
    const Color text = dark ? darkModePanelTextColor : lightModePanelTextColor;
    for (MenuPanel* p : panels_) p->SetColors(panel, text);
    tutorial_.SetDarkMode(dark);
}

void MenuUIManager::RefreshTexts() {
    textRevision_ = Localization::Revision();
    main_.RefreshTexts();
    for (MenuPanel* p : panels_) p->RefreshTexts(*this);
    preview_.RefreshTexts();
    fontButton_.RefreshTexts();
    // The cards' own texts (the level badge, the social button) in the new language.
    if (shopBuilt_) {
        for (int k = 0; k < SkinsPanel::kKinds; ++k) skins_.RefreshCards(static_cast<SkinType>(k));
        fonts_.RefreshCards();
    }
}

void MenuUIManager::Update() {
    // A change of language from anywhere: every text is written again before it is drawn.
    if (textRevision_ != Localization::Revision()) {
        if (GameManager::instance) GameManager::instance->RefreshLanguage();
        else RefreshLanguage();
    }
    if (IsMenuShown()) {
        main_.LayOut();
        const Canvas* canvas = root_ ? root_->canvas() : nullptr;
        const bool portrait = canvas && canvas->size().y > canvas->size().x;
        skins_.LayOut(portrait);
        fonts_.LayOut(portrait);
        dailyBonus_.LayOut(portrait);
        main_.Animate(scene().time.realtimeSinceStartup());
    }
    if (IsMenuShown()) spinWheel_.Animate(scene().time.realtimeSinceStartup());
    // The tutorial's clip runs in real time, like a video would.
    if (IsMenuShown()) tutorial_.Advance(scene().time.unscaledDeltaTime());
    // Shop cards start and stop their effects as they come into view and leave it.
    const float dt = scene().time.deltaTime();
    skins_.Step(dt);
    skins_.coins().Step(dt);
    fonts_.coins().Step(dt);
    if (IsMenuShown()) preview_.Step(dt);
    online_.Step(*this, scene().time.realtimeSinceStartup());
}

// ---------------------------------------------------------------- play

void MenuUIManager::ClickPlayButton() {
    // A press during the connecting sequence is dropped; a second sequence would share the same
    // texts and timer and could start the match twice.
    if (!root_ || IsConnecting()) return;
    if (PlayerPrefs::GetInt("FirstPlay") != 1) {
        // The first press of a new player opens the tutorial, whose closing presses play again.
        ClickTutorialButton();
        // Written as the tutorial opens, so that the press repeated on closing it finds 1 and goes
        // on to connect. playTutorial tells that closing apart from one where the tutorial was
        // opened on its own.
        PlayerPrefs::SetInt("FirstPlay", 1);
        playTutorial = true;
        return;
    }
    // The skin preview rests while the menu connects.
    CancelInvoke("CheckSkinButtonPremiumParticle");
    CancelInvoke("CheckSkinButtonSpecialParticle");
    CancelInvoke("CheckSkinButtonEyeAnimation");
    connectionSequence_ = StartCoroutine(loading_.ConnectionAnimation(*this));
}

// The handle stays set after the sequence has ended, so it has to be looked up among the running
// ones.
bool MenuUIManager::IsConnecting() const { return connectionSequence_ && scene().sequences.IsRunning(connectionSequence_); }

bool MenuUIManager::IsLoading() const { return loadingSequence_ && scene().sequences.IsRunning(loadingSequence_); }

void MenuUIManager::ClickStartBiggerButton() {
    AdsManager* ads = AdsManager::instance;
    if (!ads || !ads->CheckAdmobRewardedVideo()) return;
    // Set before the ad is asked for: ConnectionAnimation holds the match while this is true. Set
    // afterwards, it could overwrite a result that arrived during the call and keep the match
    // waiting.
    isClickStartBiggerButton = true;
    ads->ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::StartBigger, 0, nullptr);
}

// A watched spin-wheel video spins the wheel.
void MenuUIManager::SuccessSpinWheelVideoAds() {
    // One spin at a time, and only on the open wheel.
    if (!spinWheel_.shown() || spinWheel_.spinning()) return;
    spinSequence_ = StartCoroutine(spinWheel_.RotateSpinWheel(*this, &scene().time));
}

// The next match starts bigger, even when the reward comes after this one began.
void MenuUIManager::SuccessStartBiggerVideoAds() {
    isClickStartBiggerButton = false;
    if (GameManager::instance) GameManager::instance->isStartBigger = true;
    loading_.ShowStartBigger(false);
}

void MenuUIManager::UnSuccessStartBiggerVideoAds() { isClickStartBiggerButton = false; }

void MenuUIManager::ClickGameModeButton(int gameModeIndex) {
    GameManager* gm = GameManager::instance;
    // Last marks the end of the modes and isn't one itself. The range is checked before the cast,
    // so an index outside it changes nothing.
    if (!gm || gameModeIndex < 0 || gameModeIndex >= static_cast<int>(GameMode::Last)) return;
    gm->newGameModeMenu = static_cast<GameMode>(gameModeIndex);
    CheckGameModeButtons();
}

void MenuUIManager::OnEndNicknameInput() {
    // Kept as typed: the field's own limit is the only rule.
    PlayerPrefs::SetString("PlayerNickname", main_.nickname());
    // Puts the saved value back in the field, so what is seen is what the next start will load.
    main_.SetNickname(PlayerPrefs::GetString("PlayerNickname"));
}

void MenuUIManager::ClickLeaderBoardButton() {
    GameManager* gm = GameManager::instance;
    GameServices* gs = gm ? gm->services.gameServices : nullptr;
    if (!gs) return;
    // Signed out, the press signs in; the page opens from the next press.
    if (!gs->IsAuthenticated()) {
        gm->InitGooglePlayGames();
        return;
    }
    // The callback has to be in place before the page is requested, as the request leads to it. It
    // keeps plain pointers to this manager, the game manager and the service, so all three must
    // outlive a pending request.
    gs->onShowLeaderboard = [this, gm, gs] {
        leaderboard_.Show(*this, *gs, gm->ffaModeLeaderboardIDAndroid, gm->teamModeLeaderboardIDAndroid);
    };
    gs->ShowLeaderboardUI();
}

void MenuUIManager::ClickOnlineButton() {
    if (!root_ || IsConnecting() || online_.joining()) return;
    online_.Open(*this);
}

void MenuUIManager::ShowConnecting(bool show) {
    // The online panel's backdrop gives way to the connecting screen and comes back with the panel.
    slide_.ShowBackdrop(!show);
    ChangeCenterGameObjectStatus(!show);
    loading_.ShowConnecting(*this, show);
}

// ---------------------------------------------------------------- settings

void MenuUIManager::ClickSettingsButton() {
    if (!root_) return;
    settings_.panel()->SetActive(true);
    SlideIn(settings_.panel());
    CheckSettingsPanel();
}

void MenuUIManager::CheckSettingsPanel() {
    const int language = static_cast<int>(currentLanguage);
    // An icon list shorter than the list of languages gives an empty name instead of reading past
    // its end.
    const std::string flag = language < static_cast<int>(localizationIcons.size()) ? localizationIcons[static_cast<size_t>(language)] : "";
    // Everything shown is read from the saved values, so the handlers below just store a change
    // and call this method to redraw.
    settings_.Show(PlayerPrefs::GetInt("ButtonPositions"), PlayerPrefs::GetInt("DarkMode") != 0, language, flag,
                   activatedButtonColor, deactivatedButtonColor);
}

void MenuUIManager::ClickButtonPositionsButton(int value) {
    PlayerPrefs::SetInt("ButtonPositions", value);
    CheckSettingsPanel();
}

void MenuUIManager::ClickDarkModeButton() {
    // Any value other than 0 counts as dark, here as in CheckSettingsPanel, so a press turns 0
    // into 1 and anything else into 0.
    PlayerPrefs::SetInt("DarkMode", PlayerPrefs::GetInt("DarkMode") == 0 ? 1 : 0);
    CheckSettingsPanel();
    if (GameManager::instance) GameManager::instance->CheckDarkMode();
}

void MenuUIManager::ClickLanguageArrowButton(int value) {
    const int last = static_cast<int>(Languages::Max) - 1;
    // The choice stops at both ends instead of wrapping round: at the first language a step of -1
    // leaves 0, and at the last a step of 1 changes nothing.
    currentLanguage = static_cast<Languages>(std::clamp(static_cast<int>(currentLanguage) + value, 0, last));
    CheckSettingsPanel();
    ChangeCurrentLanguage();
}

void MenuUIManager::ChangeCurrentLanguage() {
    Localization::SetLanguage(Localization::Languages()[static_cast<size_t>(currentLanguage)]);
    // Every screen, the match's panels too, in the new language at once.
    if (GameManager::instance) GameManager::instance->RefreshLanguage();
    else RefreshLanguage();
}

void MenuUIManager::RefreshLanguage() {
    CheckLocalizationTextFormat();
    RefreshTexts();
}

// ---------------------------------------------------------------- panels

void MenuUIManager::SlideIn(Widget* panel) { Slide(panel, true); }

void MenuUIManager::SlideOut(Widget* panel) { Slide(panel, false); }

void MenuUIManager::Slide(Widget* panel, bool in) {
    if (!panel) return;
    // A panel moves one way at a time: a new slide takes over from where the one under way is.
    const Vector2 at = panel->anchoredPosition;
    const bool active = panel->activeSelf();
    StopSlide(panel);
    panel->anchoredPosition = at;
    panel->SetActive(active);
    const Time* time = &scene().time;
    const SequenceHandle h = StartCoroutine(in ? slide_.In(panel, time) : slide_.Out(panel, time));
    if (scene().sequences.IsRunning(h)) slides_.push_back({panel, h});
}

void MenuUIManager::StopSlide(Widget* panel) {
    for (auto it = slides_.begin(); it != slides_.end();) {
        if (it->panel == panel || !scene().sequences.IsRunning(it->sequence)) {
            if (it->panel == panel) StopCoroutine(it->sequence);
            it = slides_.erase(it);
        } else {
            ++it;
        }
    }
}

void MenuUIManager::ClickExitButton(int exitTypeIndex) {
    switch (static_cast<ExitType>(exitTypeIndex)) {
        case ExitType::InternetConnectionNotification:
            SlideOut(loading_.notice());
            ChangeCenterGameObjectStatus(true);
            break;
        case ExitType::SettingsPanel: SlideOut(settings_.panel()); break;
        case ExitType::SkinsPanel: SlideOut(skins_.panel()); break;
        case ExitType::FontsPanel: SlideOut(fonts_.panel()); break;
        case ExitType::FreeCoinPanel: SlideOut(freeCoin_.panel()); break;
        case ExitType::TutorialPanel:
            SlideOut(tutorial_.panel());
            StopTutorialClips();
            // The first tutorial was opened by Play: closing it goes on to the match.
            if (playTutorial) {
                ClickPlayButton();
                playTutorial = false;
            }
            break;
        case ExitType::RateUsPanel:
            // Closed by hand: the player doesn't want to be asked again.
            SlideOut(rateUs_.panel());
            PlayerPrefs::SetInt("PopupRated", 1);
            break;
        case ExitType::EarnCoinPanel:
            SlideOut(earn_.panel());
            if (IsFreeCoinPanelShown()) ClickExitButton(static_cast<int>(ExitType::FreeCoinPanel));
            // The wheel stays open behind it, on its backdrop.
            if (spinWheel_.shown()) slide_.ShowBackdrop(true);
            Initialize(true, true);
            break;
        case ExitType::LevelUpPanel: {
            // Gone at once, so the next level's card can follow straight away.
            StopSlide(levelUp_.panel());
            slide_.ShowBackdrop(false);
            levelUp_.Hide();
            CancelInvoke("CheckEyeAnimation");
            Initialize(true, true);
            break;
        }
        case ExitType::SpinWheelPanel:
            SlideOut(spinWheel_.panel());
            CancelInvoke("CheckSpinWheelRealTime");
            CancelInvoke("CheckSpinWheelVideoAds");
            break;
        // The shops, the reward panels, the tutorial and the rating panel close here once they exist.
        default: break;
    }
}

bool MenuUIManager::Back() {
    // A panel on its way takes the press, as the blocker over it does.
    if (IsPanelSliding()) return true;
    // The open panels answer from the one drawn on top down: a card that opened late over a shop
    // closes before the shop, and a panel hidden under another never answers first. Cards shown
    // in place over the whole menu (no panel of their own, as the consent card) answer first.
    std::vector<MenuPanel*> open;
    for (MenuPanel* p : panels_)
        if (p->shown()) open.push_back(p);
    std::stable_sort(open.begin(), open.end(), [](const MenuPanel* a, const MenuPanel* b) {
        if (!a->panel() || !b->panel()) return !a->panel() && b->panel();
        return a->panel()->DrawnAbove(*b->panel());
    });
    for (MenuPanel* p : open)
        if (p->Back(*this)) return true;
    return false;
}

// ---------------------------------------------------------------- free coins

void MenuUIManager::ClickFreeCoinPanel() {
    if (!root_) return;
    GameManager* gm = GameManager::instance;
    // The single = is meant: the fresh result is stored in the game manager and also decides the
    // branch. Without a game manager the player counts as offline.
    const bool online = gm && (gm->internetConnection = gm->CheckInternetConnection());
    // Three cases: online with a built panel opens it; online without one fetches the list again
    // and shows the notice; offline shows the notice alone.
    if (freeCoin_.isFreeCoinPanelInit() && online) {
        freeCoin_.SetPage(0);
        freeCoin_.CheckFreeCoinPanel();
        // The shops may be open when this is pressed. They go without a slide, so only the new
        // panel is seen moving.
        HideAtOnce(skins_.panel());
        HideAtOnce(fonts_.panel());
        freeCoin_.panel()->SetActive(true);
        SlideIn(freeCoin_.panel());
        freeCoin_.RedrawVideoAdsCard();
        return;
    }
    // Not built yet: fetch the list again (what was under way starts over) and say so meanwhile.
    if (!freeCoin_.isFreeCoinPanelInit() && online) {
        freeCoin_.CancelBuild(*this);
        gm->GetMyGamesJSON();
    }
    loading_.notice()->SetActive(true);
    SlideIn(loading_.notice());
    HideAtOnce(skins_.panel());
    HideAtOnce(fonts_.panel());
}

void MenuUIManager::ClickFreeCoinPanelArrow(int direction) { freeCoin_.ClickFreeCoinPanelArrow(direction); }

// Leads to the spin wheel, not to the free-coin panel. An open shop is closed first, so the wheel
// doesn't open over it.
void MenuUIManager::ClickFreeCoinButton() {
    if (!root_) return;
    if (skins_.shown()) ClickExitButton(static_cast<int>(ExitType::SkinsPanel));
    else if (fonts_.shown()) ClickExitButton(static_cast<int>(ExitType::FontsPanel));
    ClickSpinWheelPanel();
}

void MenuUIManager::HideAtOnce(Widget* panel) {
    if (!panel) return;
    StopSlide(panel);
    panel->anchoredPosition = PanelSlide::kHidden;
    panel->SetActive(false);
}

// ---------------------------------------------------------------- rating

bool MenuUIManager::IsRateUsPanelShown() const { return rateUs_.shown(); }

void MenuUIManager::HideRateUsPanel() {
    Widget* panel = rateUs_.panel();
    // Does nothing when the panel isn't up; otherwise the backdrop would be taken from under some
    // other open panel.
    if (!panel || !panel->activeSelf()) return;
    // Gone at once, with its backdrop, back to its resting place below the screen.
    HideAtOnce(panel);
    slide_.ShowBackdrop(false);
}

void MenuUIManager::ClickCustomRateUsPanel() {
    Widget* panel = rateUs_.panel();
    if (!panel) return;
    panel->SetActive(true);
    SlideIn(panel);
}

void MenuUIManager::OpenStorePage() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The second address is tried only when the first couldn't be opened.
    if (!AddressOpener::Open(gm->googlePlayStoreUrl)) AddressOpener::Open(gm->androidURL);
}

void MenuUIManager::ClickRateStarButton(bool goStore) {
    if (goStore) OpenStorePage();
    // Slides out directly instead of through ClickExitButton, so this way of closing doesn't write
    // PopupRated.
    SlideOut(rateUs_.panel());
}

void MenuUIManager::ClickRateUsButton() {
    OpenStorePage();
    // Clears the request, so a later Initialize doesn't ask again.
    isShowRateUsPanel = false;
    if (GameManager* gm = GameManager::instance) gm->GA_RateUsEvent();
}

void MenuUIManager::ClickRateUsPanel() {
    GameManager* gm = GameManager::instance;
    // A failed review opens the custom panel from inside this call or later.
    if (gm) gm->RequestAndroidReview();
    isShowRateUsPanel = false;
    if (gm) gm->GA_RateUsEvent();
}

// ---------------------------------------------------------------- consent

void MenuUIManager::ShowGDPRPanel() {
    // Reached at the end of the loading sequence, which leaves the sign-in to the accept button in
    // this case.
    gdpr_.Show(true);
    // The menu's special skin effect rests while the card is up (its timer brings it back).
    SkinSparkle& effect = preview_.specialParticle();
    effect.Stop();
    if (effect.shown()) effect.Show(false);
}

void MenuUIManager::ClickGDPRAcceptButton() {
    gdpr_.Show(false);
    // The sign-in that LoadingAnimation put off while the card was needed.
    if (GameManager* gm = GameManager::instance) gm->InitGooglePlayGames();
    // Kept only after a moment, so a start that ends at once asks again next time.
    Invoke("GDPRShown", 2.f);
}

void MenuUIManager::GDPRShown() { PlayerPrefs::SetInt("GDPR", 1); }

// ---------------------------------------------------------------- tutorial

void MenuUIManager::ClickTutorialButton() {
    Widget* panel = tutorial_.panel();
    if (!panel) return;
    tutorialPanelCurrentIndex = 0;
    tutorial_.SetNickname(PlayerPrefs::GetString("PlayerNickname"));
    panel->SetActive(true);
    SlideIn(panel);
    CheckTutorialClips();
}

void MenuUIManager::CheckTutorialClips() {
    // The clips of the last page stop before another page is shown, so two never run together.
    StopTutorialClips();
    tutorial_.ShowPage(tutorialPanelCurrentIndex);
}

void MenuUIManager::StopTutorialClips() { tutorial_.StopClips(); }

void MenuUIManager::ClickTutorialPanelArrow(int direction) {
    // The index stays between 0 and last. A press at either end, or a direction other than 1 and
    // -1, keeps the page and merely starts its clip again. With no pages last is -1 and the index
    // stays 0.
    const int last = tutorial_.pageCount() - 1;
    if (direction == 1 && tutorialPanelCurrentIndex < last) ++tutorialPanelCurrentIndex;
    else if (direction == -1 && tutorialPanelCurrentIndex > 0) --tutorialPanelCurrentIndex;
    CheckTutorialClips();
}

// ---------------------------------------------------------------- links

void MenuUIManager::ClickMoreGamesButton() {
    if (GameManager* gm = GameManager::instance) AddressOpener::Open(gm->androidLarkwellURL);
}

void MenuUIManager::ClickTermsButton() {
    if (GameManager* gm = GameManager::instance) AddressOpener::Open(gm->termsURL);
}

void MenuUIManager::ClickPrivacyButton() {
    if (GameManager* gm = GameManager::instance) AddressOpener::Open(gm->privacyURL);
}

// ---------------------------------------------------------------- catalogue

const FontItemData* MenuUIManager::FindFont(const std::string& fontName) const {
    for (const auto& f : fontItemDatas)
        if (f.fontName == fontName) return &f;
    return nullptr;
}

const std::vector<SkinItemData>& MenuUIManager::SkinsOf(SkinType kind) const {
    switch (kind) {
        case SkinType::Moving: return movingSkinItemDatas;
        case SkinType::Premium: return premiumSkinItemDatas;
        case SkinType::Glasses: return glassesSkinItemDatas;
        case SkinType::Special: return specialSkinItemDatas;
        default: return classicSkinItemDatas;
    }
}

// Searches the five lists in the order written and returns the first match, so a name should
// appear in one list only. As with FindFont, the pointer lasts as long as the list is unchanged,
// and an unknown name gives null.
const SkinItemData* MenuUIManager::FindSkin(const std::string& skinName) const {
    for (const auto* list : {&classicSkinItemDatas, &movingSkinItemDatas, &premiumSkinItemDatas, &glassesSkinItemDatas,
                             &specialSkinItemDatas})
        for (const auto& s : *list)
            if (s.skinName == skinName) return &s;
    return nullptr;
}

// ---------------------------------------------------------------- shop

void MenuUIManager::InitSkinsPanel() {
    skins_.Init(*this, {&classicSkinItemDatas, &movingSkinItemDatas, &premiumSkinItemDatas, &glassesSkinItemDatas,
                        &specialSkinItemDatas},
                skinsPanelItemCountOnView);
}

void MenuUIManager::InitFontsPanel() { fonts_.Init(*this, fontItemDatas, fontsPanelItemCountOnView); }

void MenuUIManager::CheckSkinItems() {
    if (!shopBuilt_) return;
    skins_.RefreshCards(GameManager::GetSkinType(PlayerPrefs::GetString("UsedSkin")));
    CheckSkinsButtonImage();
}

void MenuUIManager::CheckFontItems() {
    if (!shopBuilt_) return;
    fonts_.RefreshCards();
    CheckFontsButtonText();
}

int MenuUIManager::FindItemPanelShowingIndex(ItemInShop::ItemType type) const {
    return type == ItemInShop::ItemType::Font ? fonts_.FindUsedPage() : skins_.FindUsedPage();
}

void MenuUIManager::ClickSkinsPanel() {
    if (!root_ || !shopBuilt_) return;
    skins_.currentSkinTypePanel = GameManager::GetSkinType(PlayerPrefs::GetString("UsedSkin"));
    skins_.coins().Show(Wallet::Coins());
    skins_.panel()->SetActive(true);
    SlideIn(skins_.panel());
    skins_.skinPanelShowingCurrentIndex = FindItemPanelShowingIndex(ItemInShop::ItemType::Skin);
    skins_.Check(skins_.currentSkinTypePanel);
    CheckSkinTypeButton();
}

void MenuUIManager::ClickSkinPanelType(int index) {
    if (!shopBuilt_ || index < 0 || index >= SkinsPanel::kKinds) return;
    skins_.currentSkinTypePanel = static_cast<SkinType>(index);
    // The kind of the skin in use opens on its page; any other kind on its first.
    const bool usedKind = GameManager::GetSkinType(PlayerPrefs::GetString("UsedSkin")) == skins_.currentSkinTypePanel;
    skins_.skinPanelShowingCurrentIndex = usedKind ? FindItemPanelShowingIndex(ItemInShop::ItemType::Skin) : 0;
    skins_.Check(skins_.currentSkinTypePanel);
    CheckSkinTypeButton();
}

void MenuUIManager::CheckSkinTypeButton() { skins_.RefreshTabs(usedSkinTypeButtonColor, unUsedSkinTypeButtonColor); }

void MenuUIManager::ClickSkinsPanelArrow(int direction) {
    if (shopBuilt_) skins_.Arrow(direction);
}

void MenuUIManager::ClickFontsPanel() {
    if (!root_ || !shopBuilt_) return;
    fonts_.coins().Show(Wallet::Coins());
    fonts_.panel()->SetActive(true);
    SlideIn(fonts_.panel());
    fonts_.fontPanelShowingCurrentIndex = FindItemPanelShowingIndex(ItemInShop::ItemType::Font);
    fonts_.Check();
}

void MenuUIManager::ClickFontsPanelArrow(int direction) {
    if (shopBuilt_) fonts_.Arrow(direction);
}

// Sets the preview beside Play to the skin in use. Both effects and all three timers are switched
// off first and at most one is started again, so changing from a special to a moving skin leaves
// no sparkle behind.
void MenuUIManager::CheckSkinsButtonImage() {
    std::string used = PlayerPrefs::GetString("UsedSkin");
    SkinType kind = GameManager::GetSkinType(used);
    preview_.premiumParticle().Show(false);
    preview_.specialParticle().Show(false);
    CancelInvoke("CheckSkinButtonPremiumParticle");
    CancelInvoke("CheckSkinButtonSpecialParticle");
    CancelInvoke("CheckSkinButtonEyeAnimation");
    const ItemInShop* card = skins_.Card(kind, used);
    if (!card) {
        // A saved skin the catalogue no longer has: the preview shows the default one, as the match wears it.
        used = "Skin0";
        kind = SkinType::Classic;
        card = skins_.Card(kind, used);
    }
    // Read after the fallback, so a replaced skin takes the default's colour, under the key
    // "Skin0Color", and not that of the missing one.
    const Color saved = ColorPrefs::GetColor(used + "Color");
    switch (kind) {
        case SkinType::Moving: InvokeRepeating("CheckSkinButtonEyeAnimation", 0.2f, 1.f); break;
        case SkinType::Premium:
            preview_.premiumParticle().Show(true);
            preview_.premiumParticle().SetColor(ItemInShop::PremiumColor(saved));
            InvokeRepeating("CheckSkinButtonPremiumParticle", 1.5f, 3.f);
            break;
        case SkinType::Special:
            // The effect plays from the moment its holder shows.
            preview_.specialParticle().Show(true);
            preview_.specialParticle().SetColor(ItemInShop::SpecialColor(saved));
            preview_.specialParticle().Play();
            InvokeRepeating("CheckSkinButtonSpecialParticle", 0.f, 0.2f);
            break;
        default: break;
    }
    preview_.Show(card ? card->skinItemData.skinSprite : std::string(), saved);
    // A blink may have been cut short with the face partly closed. Setting the resting height
    // first gives the next blink the right height to return to.
    preview_.picture().SetFaceHeight(preview_.picture().faceRestHeight());
    skinButtonEyeStartYScale = preview_.picture().faceRestHeight();
}

void MenuUIManager::CheckSkinButtonEyeAnimation() {
    if (IsMenuShown())
        StartCoroutine(ItemInShop::EyeAnimation(&preview_.picture(), skinButtonEyeStartYScale, &scene().time));
}

void MenuUIManager::CheckSkinButtonPremiumParticle() {
    // The timer keeps running under an open panel and just skips its turn, so the effect returns
    // by itself once the panel closes.
    if (!IsBlackPanelShown()) preview_.premiumParticle().Play();
}

void MenuUIManager::CheckSkinButtonSpecialParticle() {
    SkinSparkle& effect = preview_.specialParticle();
    // It rests under an open panel and under the consent card.
    if (IsBlackPanelShown() || gdpr_.shown()) {
        effect.Stop();
        // Acts only on a change between resting and showing. The timer comes by five times a
        // second, and calling Play each time would keep restarting the effect.
        if (effect.shown()) effect.Show(false);
    } else if (!effect.shown()) {
        effect.Show(true);
        effect.Play();
    }
}

void MenuUIManager::CheckFontsButtonText() {
    // A saved font that has no card leaves the button with the font it had.
    if (const ItemInShop* card = fonts_.Card(PlayerPrefs::GetString("UsedFont"))) fontButton_.SetFont(card->fontItemData.fontValue);
}

// ---------------------------------------------------------------- daily bonus, spin wheel, prizes

void MenuUIManager::InitDailyBonusPanel() { dailyBonus_.InitDailyBonusPanel(*this, dailyBonusPrices); }

void MenuUIManager::CheckDailyBonus() {
    // A menu that was never built has nothing to show.
    if (!root_) return;
    // While the day's cards are up, the controls and the loading sequence wait;
    // ExitDailyBonusPanel takes up the same choice once the bonus has been collected.
    if (dailyBonus_.CheckDailyBonus(dailyBonusDayTextFormat)) {
        dailyBonus_.panel()->SetActive(true);
        SlideIn(dailyBonus_.panel());
        return;
    }
    // Nothing to collect: the first start loads, later ones show the controls at once.
    if (isFirstInit) {
        // Initialize can come again within the two seconds of loading, and a second sequence would
        // hide and show the same widgets.
        if (!IsLoading()) loadingSequence_ = StartCoroutine(loading_.LoadingAnimation(*this));
    } else {
        ChangeCenterGameObjectStatus(true);
    }
}

void MenuUIManager::CollectDailyBonus(const DailyBonusItem& item) {
    // Pays only while the panel is up, so a late press on a card gives nothing.
    if (!dailyBonus_.shown()) return;
    dailyBonus_.Collect(item);
    UpdateCoinText();
    ExitDailyBonusPanel();
    if (GameManager* gm = GameManager::instance) gm->SetLocalNotification(GameManager::LocalNotifType::DailyBonus);
}

void MenuUIManager::ExitDailyBonusPanel() {
    SlideOut(dailyBonus_.panel());
    // On the first start the day's card came before the loading.
    if (isFirstInit) {
        if (!IsLoading()) loadingSequence_ = StartCoroutine(loading_.LoadingAnimation(*this));
    } else {
        ChangeCenterGameObjectStatus(true);
    }
}

void MenuUIManager::InitSpinWheelPanel() { spinWheel_.InitSpinWheelPanel(); }

void MenuUIManager::CheckSpinWheelTime() { spinWheel_.CheckSpinWheelTime(); }

void MenuUIManager::ClickSpinWheelPanel() {
    if (!root_ || spinWheel_.shown()) return;
    spinWheel_.panel()->SetActive(true);
    SlideIn(spinWheel_.panel());
    // Cancelled before they are started, so the wheel never has two copies of a timer. The first
    // looks come after 0.3 and 0.75 seconds, then each second and each half second.
    CancelInvoke("CheckSpinWheelRealTime");
    CancelInvoke("CheckSpinWheelVideoAds");
    InvokeRepeating("CheckSpinWheelRealTime", 0.3f, 1.f);
    InvokeRepeating("CheckSpinWheelVideoAds", 0.75f, 0.5f);
}

void MenuUIManager::CheckSpinWheelRealTime() { spinWheel_.CheckSpinWheelRealTime(spinWheelFreeTimeTextFormat); }

void MenuUIManager::CheckSpinWheelVideoAds() {
    AdsManager* ads = AdsManager::instance;
    // With no ads manager the button is drawn as if no video were ready.
    spinWheel_.CheckSpinWheelVideoAds(ads && ads->CheckAdmobRewardedVideo(), videoAdsAvailableColor, videoAdsNotAvailableColor);
}

void MenuUIManager::ClickSpinWheelButton(int index) {
    if (!spinWheel_.shown() || spinWheel_.spinning()) return;
    GameManager* gm = GameManager::instance;
    if (index == static_cast<int>(SpinWheelBuyType::Time)) {
        // The free spin waits its 8 hours, whatever pressed the button.
        if (!SpinWheelRules::IsFree(spinWheel_.SecondsSinceFreeSpin())) return;
        // The spin is marked as used before the wheel turns, so leaving the game in the middle
        // doesn't give it back.
        spinWheel_.MarkFreeSpin();
        spinSequence_ = StartCoroutine(spinWheel_.RotateSpinWheel(*this, &scene().time));
        CheckSpinWheelTime();
        if (gm) gm->SetLocalNotification(GameManager::LocalNotifType::SpinWheel);
        // The event carries the number of this spin, counting from 1: with 4 stored it sends "5"
        // and then stores 5.
        const int32_t count = PlayerPrefs::GetInt("GA_SpinWheelCounter") + 1;
        if (gm) gm->GA_SpinWheelCounterEvent(std::to_string(count));
        PlayerPrefs::SetInt("GA_SpinWheelCounter", count);
    } else if (index == static_cast<int>(SpinWheelBuyType::Ads)) {
        AdsManager* ads = AdsManager::instance;
        // Only the video starts here. The wheel turns later, when SuccessSpinWheelVideoAds reports
        // that it was watched.
        if (ads && ads->CheckAdmobRewardedVideo()) ads->ShowAdmobRewardedVideoAds(AdsManager::VideoAdType::SpinWheel, 0);
    }
}

void MenuUIManager::SpinWheelPrize(float rotationZ) {
    const SpinWheelRules::Prize prize = SpinWheelRules::PrizeFor(rotationZ, Random::value(), Random::value());
    MatchListener::Get().OnSpinWheelPrize(prize.xp, prize.amount);
    if (!prize.xp) {
        Wallet::EarnCoins(prize.amount);
        ShowEarnPanel(EarnType::Coin, prize.amount);
        return;
    }
    // XP never climbs past the last level's threshold; the card shows the whole prize.
    GameManager* gm = GameManager::instance;
    Wallet::EarnXP(prize.amount, gm ? gm->levelXPValues : std::vector<int32_t>{});
    ShowEarnPanel(EarnType::XP, prize.amount);
}

void MenuUIManager::ShowEarnPanel(EarnType earnType, int32_t value) {
    if (!root_) return;
    earn_.panel()->SetActive(true);
    SlideIn(earn_.panel());
    earn_.Show(static_cast<int>(earnType), value, earnCoinTextFormat);
}

void MenuUIManager::InitLevelUpPanelUnlockedSkins() { levelUp_.InitLevelUpPanelUnlockedSkins(); }

void MenuUIManager::InitLevelUpPanelUnlockedFonts() { levelUp_.InitLevelUpPanelUnlockedFonts(); }

void MenuUIManager::CheckLevelUpPanelUnlockedSkins(int32_t levelValue) {
    // Premium and glasses skins aren't passed, so a level card never names them.
    levelUp_.CheckLevelUpPanelUnlockedSkins(levelValue, classicSkinItemDatas, movingSkinItemDatas, specialSkinItemDatas);
}

void MenuUIManager::CheckLevelUpPanelUnlockedFonts(int32_t levelValue) {
    levelUp_.CheckLevelUpPanelUnlockedFonts(levelValue, fontItemDatas);
}

void MenuUIManager::LevelUpStep(int32_t gained) {
    GameManager* gm = GameManager::instance;
    if (!root_ || !gm) return;
    if (spinWheel_.shown()) ClickExitButton(static_cast<int>(ExitType::SpinWheelPanel));
    levelUp_.panel()->SetActive(true);
    SlideIn(levelUp_.panel());
    const int32_t level = gm->lastPlayerLevel + 2;  // the next level, as the player counts
    gm->GA_PlayerLevelEvent(std::to_string(level));
    const int32_t reward = LevelUpPanel::Reward(level);
    MatchListener::Get().OnLevelUp(level);
    // The balance on the menu catches up when the card closes and the menu is refreshed.
    Wallet::EarnCoins(reward);
    levelUp_.ShowLevel(level, reward);
    CheckLevelUpPanelUnlockedSkins(level);
    CheckLevelUpPanelUnlockedFonts(level);
    gm->lastPlayerLevel += 1;
    levelUp_.ShowExitButton(true);
    CancelInvoke("CheckEyeAnimation");
    InvokeRepeating("CheckEyeAnimation", 0.2f, 1.4f);
    // More levels to show: this one closes by itself and the next follows.
    if (gained >= 2) {
        levelUp_.ShowExitButton(false);
        Invoke("CloseLevelUpPanel", 1.3f);
    }
}

void MenuUIManager::CloseLevelUpPanel() {
    // Takes the same path as the exit button, so a card that closes by itself also triggers the
    // refresh that shows the next one.
    ClickExitButton(static_cast<int>(ExitType::LevelUpPanel));
}

// ---------------------------------------------------------------- what the game publishes

void MenuUIManager::OnGameReady() { Initialize(false, false); }

void MenuUIManager::OnDarkModeChanged(bool dark) { CheckDarkMode(dark); }

void MenuUIManager::OnLanguageChanged() { RefreshLanguage(); }

void MenuUIManager::OnCoinsChanged() { UpdateCoinText(); }

void MenuUIManager::OnRateUsDue() { isShowRateUsPanel = true; }

void MenuUIManager::OnConsentAsked(bool ask) { isShowGDRP = ask; }

void MenuUIManager::OnReviewFallback() { ClickCustomRateUsPanel(); }

void MenuUIManager::OnFreeCoinGamesWanted() { freeCoin_.GetMyGamesJSON(*this); }

void MenuUIManager::OnFreeCoinPanelWanted() {
    if (GameManager::instance) freeCoin_.StartBuild(*this, *GameManager::instance);
}

void MenuUIManager::OnRewardedAdPaid(RewardedAd kind) {
    switch (kind) {
        case RewardedAd::SpinWheel: SuccessSpinWheelVideoAds(); break;
        case RewardedAd::StartBigger: SuccessStartBiggerVideoAds(); break;
        case RewardedAd::Skin:
            // The card that asked for the ad unlocks its skin.
            if (AdsManager::instance && AdsManager::instance->currentSkinItem)
                AdsManager::instance->currentSkinItem->SuccessSkinVideoAds();
            break;
        case RewardedAd::Life: break;
    }
}

void MenuUIManager::OnRewardedAdMissed(RewardedAd kind) {
    if (kind == RewardedAd::StartBigger) UnSuccessStartBiggerVideoAds();
}

void MenuUIManager::OnMatchStarting() {
    // A rating request on screen waits for the next menu.
    if (IsRateUsPanelShown()) {
        HideRateUsPanel();
        isShowRateUsPanel = true;
    }
    ShowMenu(false);
}
