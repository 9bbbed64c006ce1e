/*
 * Runs the lucky spin panel: a spin earned by waiting, a spin for a video, and the turn of the
 * wheel. InitSpinWheelPanel loads the time of the last free spin into lastSpinWheelTime_, and the
 * free-spin checks measure from it, so it has to run before them. The Check methods keep the
 * buttons and the menu label in step with the clock and the ad. RotateSpinWheel is a coroutine
 * that locks the panel, turns the face over many frames and hands the final angle to the menu for
 * the prize.
 */
#include "menu/SpinWheelPanel.h"
#include "game/MatchListener.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "menu/SpinWheelRules.h"
#include "platform/Localization.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <cmath>

namespace {
// These two values also serve as indexes into spinWheelBuyButtons_.
constexpr int kAds = static_cast<int>(MenuUIManager::SpinWheelBuyType::Ads);
constexpr int kTime = static_cast<int>(MenuUIManager::SpinWheelBuyType::Time);
constexpr int64_t kFirstSpinBack = 9 * 3600;
}  // namespace

void SpinWheelPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    spinWheelPanel_ = MenuWidgets::Picture(parent, "spinWheelPanel", "menu/panel.svg", {1400.f, 940.f}, PanelSlide::kHidden);
    spinWheelPanel_->raycastTarget = true;
    Widget& p = *spinWheelPanel_;
    Image* ribbon = MenuWidgets::Picture(p, "ribbon", "menu/ribbon.svg", {700.f, 140.f}, {0.f, 450.f}, look.titleColor);
    Text* title = MenuWidgets::Label(*ribbon, "title", {520.f, 84.f}, {0.f, 10.f}, 60, {1, 1, 1, 1});
    title->outlineColor = {0.2f, 0.05f, 0.35f, 0.6f};
    title->outlineWidth = 4.f;
    phrases_.Add(title, "LUCKY SPIN");

    face_.Build(p, 620.f, {-260.f, -40.f}, look.face);

    // One line that shrinks to fit: the CJK tables have no spaces to wrap at.
    Text* hint = MenuWidgets::Label(p, "hint", {560.f, 90.f}, {370.f, 220.f}, 36, {});
    phrases_.Add(hint, "Spin the wheel and win coins or XP!");
    panelTexts_.push_back(hint);
    // The free spin, with its countdown under the label.
    Button* time = MenuWidgets::MakeButton(p, "spinWheelBuyButtons/1", "menu/button.svg", look.timeButtonColor,
                                           {480.f, 150.f}, {370.f, 40.f}, 46, look.buttonTextColor,
                                           [&menu] { menu.ClickSpinWheelButton(kTime); });
    Text* timeLabel = MenuWidgets::LabelOf(*time);
    timeLabel->sizeDelta = {-60.f, -80.f};
    timeLabel->anchoredPosition = {0.f, 28.f};
    phrases_.Add(timeLabel, "SPIN");
    spinWheelTimeButtonText_ = MenuWidgets::Label(*time, "spinWheelTimeButtonText", {400.f, 50.f}, {0.f, -26.f}, 40,
                                                  look.buttonTextColor);
    MenuWidgets::FirmRim(*spinWheelTimeButtonText_);
    // Has to start locked: CheckSpinWheelRealTime writes the free text only as it unlocks the
    // button, so an unlocked start would skip that text when a spin is already free.
    time->interactable = false;
    // The video spin.
    Button* ads = MenuWidgets::MakeButton(p, "spinWheelBuyButtons/0", "menu/button.svg", {1, 1, 1, 1}, {480.f, 150.f},
                                          {370.f, -160.f}, 44, look.buttonTextColor,
                                          [&menu] { menu.ClickSpinWheelButton(kAds); });
    Text* adsLabel = MenuWidgets::LabelOf(*ads);
    adsLabel->sizeDelta = {-190.f, -40.f};
    adsLabel->anchoredPosition = {50.f, 6.f};
    phrases_.Add(adsLabel, "Watch & Spin");
    MenuWidgets::Picture(*ads, "videoIcon", "icon_video", {84.f, 84.f}, {-160.f, 6.f});
    // The lock and the colour have to start out agreeing, because CheckSpinWheelVideoAds sets the
    // colour only when the lock changes.
    ads->interactable = false;
    ads->color = menu.videoAdsNotAvailableColor;
    // The order must match kAds and kTime; swapped, each check would drive the other's button.
    spinWheelBuyButtons_ = {ads, time};

    spinWheelExitButton_ = MenuWidgets::CloseButton(p, look.closeButtonColor, {640.f, 410.f}, [&menu] {
        menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::SpinWheelPanel));
    });
    spinWheelPanel_->SetActive(false);
}

Widget* SpinWheelPanel::BuildMenuButton(MenuUIManager& menu, Widget& parent, const Look& look) {
    auto* group = parent.AddChild<Widget>("centerGameObjects/spinWheel");
    MenuWidgets::Place(*group, {1.f, 0.5f}, {220.f, 240.f}, {-150.f, 40.f});
    Button* b = MenuWidgets::MakeButton(*group, "SpinWheelPanelButton", "menu_round", look.menuButtonColor, {170.f, 170.f},
                                        {0.f, 20.f}, 0, {}, [&menu] { menu.ClickSpinWheelPanel(); });
    MenuWidgets::Picture(*b, "icon", "icon_wheel", {128.f, 128.f}, {0.f, 4.f});
    spinWheelButtonText_ = MenuWidgets::Label(*group, "spinWheelButtonTextAnimation", {200.f, 56.f}, {0.f, -84.f}, 44,
                                              {1, 1, 1, 1});
    spinWheelButtonText_->outlineColor = look.textOutlineColor;
    spinWheelButtonText_->outlineWidth = 4.f;
    // Stays hidden until CheckSpinWheelTime finds a free spin.
    spinWheelButtonText_->SetActive(false);
    return group;
}

void SpinWheelPanel::InitSpinWheelPanel() {
    int64_t saved = 0;
    // When the saved text does not parse as a time, one nine hours in the past (32400 seconds) is
    // stored instead. It is then read back through the text, so memory holds what a later start
    // would load.
    if (!WallClock::SecondsFromText(PlayerPrefs::GetString("LastTimeSpinWheel"), saved)) {
        PlayerPrefs::SetString("LastTimeSpinWheel", WallClock::SecondsToText(WallClock::NowSeconds() - kFirstSpinBack));
        WallClock::SecondsFromText(PlayerPrefs::GetString("LastTimeSpinWheel"), saved);
    }
    lastSpinWheelTime_ = saved;
}

int64_t SpinWheelPanel::SecondsSinceFreeSpin() const { return WallClock::NowSeconds() - lastSpinWheelTime_; }

void SpinWheelPanel::CheckSpinWheelTime() {
    // The answer is kept for Animate, which does not ask the clock itself; the label goes on
    // beating or resting until this runs again.
    free_ = SpinWheelRules::IsFree(SecondsSinceFreeSpin());
    if (!spinWheelButtonText_) return;
    spinWheelButtonText_->SetActive(free_);
    spinWheelButtonText_->text = Localization::Get("FREE");
    spinWheelButtonText_->color = {1, 1, 1, 1};
}

void SpinWheelPanel::CheckSpinWheelRealTime(const std::string& freeText) {
    Button* time = spinWheelBuyButtons_[kTime];
    if (!time) return;
    const int64_t elapsed = SecondsSinceFreeSpin();
    // Acts only on the change from locked to open, so further calls during a free spin leave the
    // text alone. While the player waits, the countdown is rewritten on each call.
    if (SpinWheelRules::IsFree(elapsed)) {
        if (!time->interactable) {
            spinWheelTimeButtonText_->text = freeText;
            time->interactable = true;
        }
        return;
    }
    spinWheelTimeButtonText_->text = SpinWheelRules::Countdown(elapsed);
    if (time->interactable) time->interactable = false;
}

void SpinWheelPanel::CheckSpinWheelVideoAds(bool adReady, Color available, Color notAvailable) {
    Button* ads = spinWheelBuyButtons_[kAds];
    if (!ads) return;
    // Nothing is touched while the ad's state and the button already agree, so this can be called
    // every frame.
    if (adReady && !ads->interactable) {
        ads->interactable = true;
        ads->color = available;
    } else if (!adReady && ads->interactable) {
        ads->interactable = false;
        ads->color = notAvailable;
    }
}

void SpinWheelPanel::MarkFreeSpin() {
    // One reading of the clock goes to both memory and storage, so the wait starts again now and
    // carries on from the same moment after a restart.
    lastSpinWheelTime_ = WallClock::NowSeconds();
    PlayerPrefs::SetString("LastTimeSpinWheel", WallClock::SecondsToText(lastSpinWheelTime_));
}

// The menu and the clock are held by reference and pointer across the waits, so both must outlive
// the spin.
Sequence SpinWheelPanel::RotateSpinWheel(MenuUIManager& menu, const Time* time) {
    spinning_ = true;
    // This also blocks Back, which goes by exitUsable.
    spinWheelExitButton_->interactable = false;
    for (Button* b : spinWheelBuyButtons_) b->SetActive(false);
    // The prize is not picked beforehand: the random start and the two random durations settle
    // where the wheel stops, and the prize is read from that angle.
    float z = static_cast<float>(Random::Range(0, 360));
    float fast = Random::Range(3.f, 6.f);
    float slow = Random::Range(2.f, 4.5f);
    float speed = 300.f;
    face_.SetAngle(z);
    // The pointer ticks on every line between two sectors it passes (z only grows).
    auto turn = [&z](float before) {
        // A line is passed when the number of whole turns beyond it changes. For a line at 90,
        // going from 89 to 92 takes the floor from -1 to 0, which ticks. Several lines passed in
        // one frame give a single tick. z must stay unwrapped during the spin: a jump from 359 to
        // 1 would look like passing that same line.
        for (const SpinWheelRules::Sector& s : SpinWheelRules::Sectors())
            if (std::floor((z - s.from) / 360.f) != std::floor((before - s.from) / 360.f)) {
                MatchListener::Get().OnSpinWheelTick();
                return;
            }
    };
    co_await WaitSeconds{0.4f};
    // Fast, easing from 300 to 150 degrees a second, then slow down to a crawl.
    while (fast > 0.f) {
        const float dt = time->deltaTime();
        const float before = z;
        z += speed * dt;
        turn(before);
        // Losing 40 a second, the wheel needs 3.75 seconds to come down from 300 to 150. A shorter
        // fast phase hands on more speed: 3 seconds leave 180.
        if (speed > 150.f) speed -= 40.f * dt;
        fast -= dt;
        face_.SetAngle(SpinWheelRules::Normalize(z));
        co_await NextFrame{};
    }
    while (slow > 0.f) {
        const float dt = time->deltaTime();
        const float before = z;
        z += speed * dt;
        turn(before);
        // The drop is now 80 a second and ends at about 5, but the timer stops the wheel, not the
        // speed. Entering at 180 with 2 seconds to go, it is still turning at 20 when it halts.
        if (speed > 5.f) speed -= 80.f * dt;
        slow -= dt;
        face_.SetAngle(SpinWheelRules::Normalize(z));
        co_await NextFrame{};
    }
    z = SpinWheelRules::Normalize(z);
    face_.SetAngle(z);
    spinning_ = false;
    // spinning_ is already off when the menu works out the prize, while the close button and the
    // spin buttons come back only once that call has returned. The angle passed is the one the
    // face shows.
    menu.SpinWheelPrize(z);
    spinWheelExitButton_->interactable = true;
    for (Button* b : spinWheelBuyButtons_) b->SetActive(true);
}

Widget* SpinWheelPanel::panel() const { return spinWheelPanel_; }

bool SpinWheelPanel::shown() const { return spinWheelPanel_ && spinWheelPanel_->activeSelf(); }

// A spin under way holds the key until the prize is paid.
bool SpinWheelPanel::Back(MenuUIManager& menu) {
    if (exitUsable()) menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::SpinWheelPanel));
    return true;
}

bool SpinWheelPanel::exitUsable() const { return spinWheelExitButton_ && spinWheelExitButton_->interactable; }

void SpinWheelPanel::SetColors(Color panel, Color text) {
    if (spinWheelPanel_) spinWheelPanel_->color = panel;
    for (Text* t : panelTexts_) t->color = text;
}

void SpinWheelPanel::RefreshTexts(const MenuUIManager&) {
    phrases_.Refresh();
    face_.RefreshTexts();
    if (spinWheelButtonText_) spinWheelButtonText_->text = Localization::Get("FREE");
    // A free spin waiting on the open wheel says so in the new language too.
    Button* time = spinWheelBuyButtons_[kTime];
    // A locked button is showing the countdown, which must not be replaced by the free text.
    if (time && time->interactable) spinWheelTimeButtonText_->text = Localization::Get("FREE");
}

void SpinWheelPanel::Animate(double seconds) {
    if (!spinWheelButtonText_ || !free_) return;
    // A heartbeat: the label swells a little and back, about once a second.
    const float s = 1.f + 0.08f * static_cast<float>(std::sin(seconds * 6.0));
    spinWheelButtonText_->localScale = {s, s};
}
