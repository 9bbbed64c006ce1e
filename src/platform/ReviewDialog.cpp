/*
 * Builds the review card once, hidden, as a tree of canvas widgets; after that its root is only
 * switched on and off. Control goes round between dialog and service: the service calls the hooks
 * set in Build to show or hide the card, and a button press goes back to it as Close with a star
 * count. The hooks and click handlers capture this dialog's address, so it has to stay alive as
 * long as they can be called.
 */
#include "platform/ReviewDialog.h"
#include "platform/Localization.h"
#include "platform/ReviewService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <string>

namespace {
constexpr Color kVeil{0.f, 0.f, 0.f, 0.5f};
constexpr Color kCard{1.f, 1.f, 1.f, 1.f};
constexpr Color kInk{0.13f, 0.15f, 0.22f, 1.f};
constexpr Color kSoftInk{0.38f, 0.41f, 0.5f, 1.f};
constexpr Color kStar{1.f, 0.76f, 0.16f, 1.f};
constexpr Color kLink{0.1f, 0.45f, 0.85f, 1.f};

// Box height and the smallest font both follow from the size: 52 gives a box 78 high and a minimum
// of 26.
Text* Label(Widget& parent, const char* name, int size, float y, float width, Color color) {
    auto* t = parent.AddChild<Text>(name);
    t->fontSize = size;
    t->anchoredPosition = {0.f, y};
    t->sizeDelta = {width, size * 1.5f};
    t->color = color;
    t->bestFit = true;
    t->minFontSize = size / 2;
    return t;
}
}  // namespace

void ReviewDialog::Build(Canvas& canvas, ReviewService& review) {
    review_ = &review;
    root_ = canvas.AddChild<Image>("ReviewDialog");
    // Anchors in opposite corners with no extra size stretch the veil over the whole canvas,
    // whatever its resolution.
    root_->anchorMin = {0.f, 0.f};
    root_->anchorMax = {1.f, 1.f};
    root_->sizeDelta = {0.f, 0.f};
    root_->color = kVeil;
    root_->raycastTarget = true;  // the game behind takes no pointer

    auto* card = root_->AddChild<Image>("card");
    card->sprite = "menu/panel.svg";
    card->color = kCard;
    card->sizeDelta = {900.f, 560.f};
    card->raycastTarget = true;
    // The game's face: a blue cell.
    auto* icon = card->AddChild<Image>("icon");
    icon->sprite = "cell_circle";
    icon->color = Color{0.13f, 0.59f, 0.95f, 1.f};
    icon->sizeDelta = {130.f, 130.f};
    icon->anchoredPosition = {0.f, 185.f};
    auto* face = icon->AddChild<Image>("face");
    face->sprite = "Skin0";
    face->sizeDelta = {130.f, 130.f};
    title_ = Label(*card, "title", 52, 90.f, 800.f, kInk);
    body_ = Label(*card, "body", 34, 25.f, 800.f, kSoftInk);
    for (int i = 1; i <= 5; ++i) {
        auto* star = card->AddChild<Button>("StarButton/" + std::to_string(i));
        star->sprite = "icon_star";
        star->color = kStar;
        star->sizeDelta = {110.f, 110.f};
        // Star 3 is the middle one: i = 1 gives x = -260 and i = 5 gives 260. Steps of 130 leave a
        // gap of 20 between stars 110 wide.
        star->anchoredPosition = {(static_cast<float>(i) - 3.f) * 130.f, -85.f};
        // The number is captured by value, so each star keeps its own after the loop ends.
        star->onClick = [this, i] { review_->Close(i); };
    }
    auto* later = card->AddChild<Button>("NotNowButton");
    later->color = Color{1.f, 1.f, 1.f, 0.f};  // a text button
    later->sizeDelta = {360.f, 90.f};
    later->anchoredPosition = {0.f, -205.f};
    later->onClick = [this] { review_->Close(0); };
    notNow_ = Label(*later, "Text", 40, 0.f, 340.f, kLink);
    root_->SetActive(false);
    // Assigning replaces earlier handlers, so a service drives one dialog at a time.
    review.onShowDialog = [this] { Show(); };
    review.onHideDialog = [this] { Hide(); };
}

void ReviewDialog::Show() {
    // Written at each showing, in the language chosen by then.
    title_->text = Localization::Get("Enjoying Gleam.io?");
    body_->text = Localization::Get("Tap a star to rate us");
    notNow_->text = Localization::Get("Not now");
    root_->SetActive(true);
}

void ReviewDialog::Hide() { root_->SetActive(false); }
