/*
 * Runs the loading and connecting screens as coroutines and builds the widgets they switch on and
 * off. Build and BuildNotice leave everything hidden; LoadingAnimation leads to the central
 * controls and then to the consent card or the sign-in, while ConnectionAnimation ends in the
 * match or in the no-connection notice. Both sequences turn the same ring of dots through a
 * repeating call made by name on the menu, and each cancels it after its wait. The waits are fixed
 * times, not a measure of work done.
 */
#include "menu/LoadingPanel.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "match/GameManager.h"
#include "platform/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include <cmath>

namespace {
constexpr int kDots = 10;
constexpr float kRadius = 64.f;
}  // namespace

void LoadingPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    loadingText_ = MenuWidgets::Label(parent, "loadingText", {1100.f, 90.f}, {0.f, -170.f}, 58, {1, 1, 1, 1});
    loadingText_->outlineColor = look.textOutlineColor;
    phrases_.Add(loadingText_, "Loading...");
    // This text takes the same place as the loading text, so only one of the two should be active
    // at a time.
    connectionText_ = MenuWidgets::Label(parent, "connectionText", {1100.f, 90.f}, {0.f, -170.f}, 58, {1, 1, 1, 1});
    connectionText_->outlineColor = look.textOutlineColor;
    phrases_.Add(connectionText_, "Connecting to server...");

    // The spinner: a ring of dots fading along its tail, turned as one picture.
    loadingImage_ = parent.AddChild<Widget>("loadingImage");
    MenuWidgets::Place(*loadingImage_, {0.5f, 0.5f}, {2.f * kRadius + 40.f, 2.f * kRadius + 40.f}, {0.f, 10.f});
    for (int i = 0; i < kDots; ++i) {
        // k falls from 1 at the head to 0.1 at the last dot, and size and opacity follow it: the
        // head is 42 wide and opaque, dot 5 is 29 wide at 0.625, the last is 18.6 wide at 0.325.
        const float k = 1.f - static_cast<float>(i) / kDots;
        const float size = 16.f + 26.f * k;
        Image* dot = MenuWidgets::Picture(*loadingImage_, "dot", "", {size, size}, {}, look.spinnerColor);
        dot->circle = true;
        // This replaces the alpha of the look's spinner colour; only its red, green and blue
        // count.
        dot->color.a = 0.25f + 0.75f * k;
        dots_.push_back(dot);
    }
    // The ring is laid out at angle 0 now, so it is in order before the first timer step.
    PlaceDots();

    startBiggerButton_ = MenuWidgets::MakeButton(parent, "startBiggerButton", "menu/play.svg", look.startBiggerColor,
                                                 {600.f, 184.f}, {0.f, -330.f}, 54, look.buttonTextColor,
                                                 [&menu] { menu.ClickStartBiggerButton(); });
    Text* title = MenuWidgets::LabelOf(*startBiggerButton_);
    // The title is moved up and to the right to leave room for the video icon on the left and the
    // offer's line below.
    title->sizeDelta = {-230.f, -100.f};
    title->anchoredPosition = {50.f, 26.f};
    phrases_.Add(title, "START BIGGER");
    startBiggerLine_ = MenuWidgets::Label(*startBiggerButton_, "startBiggerText", {400.f, 44.f}, {50.f, -34.f}, 28,
                                          look.buttonTextColor);
    MenuWidgets::Picture(*startBiggerButton_, "videoIcon", "icon_video", {96.f, 96.f}, {-200.f, 8.f});

    // The casts give the braced list a single element type, which the loop needs.
    for (Widget* w : {static_cast<Widget*>(loadingText_), static_cast<Widget*>(connectionText_), loadingImage_,
                      static_cast<Widget*>(startBiggerButton_)})
        w->SetActive(false);
}

void LoadingPanel::BuildNotice(MenuUIManager& menu, Widget& parent, const Look& look) {
    internetConnectionNotification_ = MenuWidgets::Picture(parent, "internetConnectionNotification", "menu/notice.svg",
                                                           {860.f, 480.f}, PanelSlide::kHidden);
    internetConnectionNotification_->raycastTarget = true;
    MenuWidgets::Picture(*internetConnectionNotification_, "icon", "icon_no_connection", {120.f, 120.f}, {0.f, 150.f});
    Text* title = MenuWidgets::Label(*internetConnectionNotification_, "title", {760.f, 70.f}, {0.f, 52.f}, 50, {});
    phrases_.Add(title, "No Internet Connection");
    Text* body = MenuWidgets::Label(*internetConnectionNotification_, "body", {740.f, 60.f}, {0.f, -18.f}, 34, {});
    phrases_.Add(body, "Check your connection and try again.");
    // The OK label is left out, so it keeps the button's text colour when the notice is
    // recoloured.
    noticeTexts_ = {title, body};
    Button* ok = MenuWidgets::MakeButton(*internetConnectionNotification_, "ExitButton", "menu/button.svg",
                                         look.noticeButtonColor, {300.f, 108.f}, {0.f, -140.f}, 44, look.buttonTextColor,
                                         [&menu] { menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::InternetConnectionNotification)); });
    phrases_.Add(MenuWidgets::LabelOf(*ok), "OK");
    internetConnectionNotification_->SetActive(false);
}

Sequence LoadingPanel::LoadingAnimation(MenuUIManager& menu) {
    loadingText_->SetActive(true);
    ShowSpinner(true);
    // At 20 degrees every 0.07 seconds a full turn takes 18 steps, about 1.26 seconds. The name
    // must match the one passed to CancelInvoke, or the spinner would keep stepping while hidden.
    menu.InvokeRepeating("LoadingImageAnimation", 0.07f, 0.07f);
    if (GameManager::instance) GameManager::instance->InitNickNameFonts();
    // The sequence is suspended here with the menu held by reference, so the menu and this panel
    // must outlive the wait.
    co_await WaitSeconds{2.f};
    loadingText_->SetActive(false);
    ShowSpinner(false);
    menu.CancelInvoke("LoadingImageAnimation");
    menu.ChangeCenterGameObjectStatus(true);
    menu.isFirstInit = false;
    // The consent card when the consent check asked for it; else the sign-in at once.
    if (menu.isShowGDRP) menu.ShowGDPRPanel();
    else if (GameManager::instance) GameManager::instance->InitGooglePlayGames();
}

Sequence LoadingPanel::ConnectionAnimation(MenuUIManager& menu) {
    GameManager* gm = GameManager::instance;
    // With no game manager the sequence ends before it has changed anything on screen.
    if (!gm) co_return;
    // (The skin preview's timers stop here once the shop's preview exists.)
    AdsManager* ads = AdsManager::instance;
    // One second is enough for the connecting show alone; it becomes two when there is an offer,
    // which leaves time to press it.
    float wait = 1.f;
    if (ads && ads->CheckAdmobRewardedVideo() && gm->newGameModeMenu != GameMode::BattleRoyale) {
        ShowStartBigger(true);
        wait = 2.f;
    } else {
        // The offer is hidden explicitly, in case it is still up from before.
        ShowStartBigger(false);
    }
    menu.ChangeCenterGameObjectStatus(false);
    ShowConnecting(menu, true);
    co_await WaitSeconds{wait};
    // Spinner and offer go away before the network test, so neither outcome leaves them on screen.
    ShowConnecting(menu, false);
    ShowStartBigger(false);
    if (!gm->CheckInternetConnection()) {
        internetConnectionNotification_->SetActive(true);
        menu.SlideIn(internetConnectionNotification_);
        co_return;
    }
    // The start-bigger ad still on screen: the match waits for it, looking once a second.
    while (menu.isClickStartBiggerButton) co_await WaitSeconds{1.f};
    // Reached only with a connection and with no start-bigger click pending. As the flag is read
    // once a second, the match can start up to a second after it clears.
    gm->StartGame();
}

void LoadingPanel::ShowConnecting(MenuUIManager& menu, bool show) {
    // Before Build this does nothing at all, so no timer is started for a spinner that does not
    // exist.
    if (!connectionText_) return;
    connectionText_->SetActive(show);
    ShowSpinner(show);
    if (show) menu.InvokeRepeating("LoadingImageAnimation", 0.07f, 0.07f);
    else menu.CancelInvoke("LoadingImageAnimation");
}

void LoadingPanel::LoadingImageAnimation() {
    // Adding 360 before the remainder keeps the angle from going negative: 0 becomes 340, and 20
    // becomes 0. The angle is kept between shows, so the spinner goes on from where it stopped.
    angle_ = std::fmod(angle_ - 20.f + 360.f, 360.f);
    PlaceDots();
}

void LoadingPanel::PlaceDots() {
    // The head leads clockwise; the tail trails behind it (counter-clockwise).
    for (size_t i = 0; i < dots_.size(); ++i) {
        // The 90 puts the head at the top when the angle is 0. Dots are 30 degrees apart, so ten
        // of them span 270 and leave a gap between tail and head. Dot 3 then stands at 180
        // degrees, at the left; after one step the head is at 70 degrees, just right of the top.
        const float deg = 90.f + angle_ + static_cast<float>(i) * (300.f / kDots);
        const float rad = deg * 3.14159265f / 180.f;
        dots_[i]->anchoredPosition = {kRadius * std::cos(rad), kRadius * std::sin(rad)};
    }
}

void LoadingPanel::ShowSpinner(bool show) {
    if (loadingImage_) loadingImage_->SetActive(show);
}

void LoadingPanel::ShowStartBigger(bool show) {
    if (startBiggerButton_) startBiggerButton_->SetActive(show);
}

bool LoadingPanel::startBiggerShown() const { return startBiggerButton_ && startBiggerButton_->activeSelf(); }

Widget* LoadingPanel::notice() const { return internetConnectionNotification_; }

bool LoadingPanel::noticeShown() const {
    return internetConnectionNotification_ && internetConnectionNotification_->activeSelf();
}

bool LoadingPanel::Back(MenuUIManager& menu) {
    // The key takes the same exit as the notice's OK button.
    menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::InternetConnectionNotification));
    return true;
}

void LoadingPanel::SetTextStyle(Color color, float outline) {
    for (Text* t : {loadingText_, connectionText_}) {
        // The style may be set before Build, when the labels are still null.
        if (!t) continue;
        t->color = color;
        t->outlineWidth = outline;
    }
}

void LoadingPanel::SetNoticeColors(Color panel, Color text) {
    if (internetConnectionNotification_) internetConnectionNotification_->color = panel;
    for (Text* t : noticeTexts_) t->color = text;
}

void LoadingPanel::SetStartBiggerMass(int32_t mass) {
    startBiggerMass_ = mass;
    // The number is part of the finished text, so the line has to be written again.
    RefreshTexts();
}

void LoadingPanel::RefreshTexts() {
    phrases_.Refresh();
    // This line is not in the phrase list because it carries a number: the phrase is looked up
    // first and the mass put in afterwards, so a translation can place {0} where it needs it.
    if (startBiggerLine_)
        startBiggerLine_->text =
            Localization::Format(Localization::Get("Watch a video to start with {0} mass"), {std::to_string(startBiggerMass_)});
}
