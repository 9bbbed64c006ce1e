/*
 * Builds the rating card once, hidden, and passes its taps to the menu manager, keeping no rating
 * itself. Build fills two lists: the phrases that RefreshTexts rewrites and the texts that
 * SetColors repaints. Until then the panel pointer is null, which shown and SetColors allow for.
 */
#include "menu/RateUsPanel.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <string>

void RateUsPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    rateUsPanel_ = MenuWidgets::Picture(parent, "rateUsPanel", "menu/panel.svg", {1000.f, 700.f}, PanelSlide::kHidden);
    rateUsPanel_->raycastTarget = true;
    Widget& p = *rateUsPanel_;
    Text* title = MenuWidgets::Label(p, "title", {700.f, 100.f}, {0.f, 255.f}, 60, {});
    phrases_.Add(title, "Enjoying Gleam.io?");
    Text* body = MenuWidgets::Label(p, "body", {820.f, 60.f}, {0.f, 160.f}, 36, {});
    phrases_.Add(body, "Tap a star to rate us");
    // The button's caption is left out: it is translated with the rest but keeps the look's own
    // text colour.
    panelTexts_ = {title, body};
    MenuWidgets::CloseButton(p, look.closeButtonColor, {430.f, 280.f}, [&menu] {
        menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::RateUsPanel));
    });

    // The stars in a row, named by how many stars each one gives.
    constexpr float kGap = 150.f;
    for (int i = 1; i <= kStars; ++i) {
        // Settled now and captured by value, since the loop moves on: stars 1 to 3 give false, 4
        // and 5 true.
        const bool goStore = StarGoesToStore(i);
        // Centres the row: the middle of five stars is 3, so star 1 lands at (1 - 3) * 150 = -300
        // and star 5 at 300.
        const float x = (static_cast<float>(i) - (kStars + 1) / 2.f) * kGap;
        Button* star = MenuWidgets::MakeButton(p, "RateStarButton/" + std::to_string(i), "icon_star", look.starColor,
                                               {130.f, 130.f}, {x, 10.f}, 0, {},
                                               [&menu, goStore] { menu.ClickRateStarButton(goStore); });
        stars_.push_back(star);
    }
    Button* rate = MenuWidgets::MakeButton(p, "RateUsButton", "menu/button.svg", look.buttonColor, {420.f, 118.f},
                                           {0.f, -200.f}, 46, look.buttonTextColor, [&menu] { menu.ClickRateUsButton(); });
    phrases_.Add(MenuWidgets::LabelOf(*rate), "RATE US");
    rateUsPanel_->SetActive(false);
}

Widget* RateUsPanel::panel() const { return rateUsPanel_; }

bool RateUsPanel::shown() const { return rateUsPanel_ && rateUsPanel_->activeSelf(); }

// Takes the close button's route, so both ways out have the same effect.
bool RateUsPanel::Back(MenuUIManager& menu) {
    menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::RateUsPanel));
    return true;
}

void RateUsPanel::SetColors(Color panel, Color text) {
    if (rateUsPanel_) rateUsPanel_->color = panel;
    for (Text* t : panelTexts_) t->color = text;
}
