/*
 * Builds the consent card once, hidden, and afterwards only shows, hides or recolours it. Build
 * lays a veil over the parent, puts the card on it and keeps the pointers that the later calls
 * work through. A press on a link or on the accept button is handed to the menu; the card saves
 * nothing and does not close itself. Show and shown do nothing of note before Build, since they
 * test the veil's pointer first.
 */
#include "menu/GdprPanel.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The buttons keep `menu` by reference, so it must outlive them. links_ is appended to and never
// cleared, so this is to be called once.
void GdprPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    linkColor_ = look.linkColor;
    // The veil over the whole canvas takes every press that misses the card.
    gdprPanel_ = parent.AddChild<Image>("gdprPanel");
    // Anchors at opposite corners with no extra size make the veil follow the parent's size.
    gdprPanel_->anchorMin = {0.f, 0.f};
    gdprPanel_->anchorMax = {1.f, 1.f};
    gdprPanel_->sizeDelta = {0.f, 0.f};
    gdprPanel_->color = look.veilColor;
    gdprPanel_->raycastTarget = true;
    card_ = MenuWidgets::Picture(*gdprPanel_, "card", "menu/panel.svg", {1100.f, 780.f}, {0.f, 0.f});
    card_->raycastTarget = true;
    Widget& c = *card_;
    Text* title = MenuWidgets::Label(c, "title", {900.f, 100.f}, {0.f, 300.f}, 60, {});
    phrases_.Add(title, "Your Privacy");
    // Wrapped, so every language keeps the whole sentence.
    Text* body = MenuWidgets::Label(c, "body", {900.f, 250.f}, {0.f, 110.f}, 36, {});
    body->bestFit = false;
    phrases_.Add(body, "We use your data to show you ads and to improve the game. By tapping Accept you agree to our Terms of Use and Privacy Policy.");
    panelTexts_ = {title, body};

    // A link has no picture and a fully transparent background, so only its label and underline
    // are seen. Each is 400 wide and centred 220 from the middle, which leaves a gap of 40 between
    // them.
    Button* terms = MenuWidgets::MakeButton(c, "TermsButton", "", {0, 0, 0, 0}, {400.f, 80.f}, {-220.f, -70.f}, 36,
                                            look.linkColor, [&menu] { menu.ClickTermsButton(); });
    Button* privacy = MenuWidgets::MakeButton(c, "PrivacyButton", "", {0, 0, 0, 0}, {400.f, 80.f}, {220.f, -70.f}, 36,
                                              look.linkColor, [&menu] { menu.ClickPrivacyButton(); });
    for (auto [b, phrase] : {std::pair{terms, "Terms of Use"}, std::pair{privacy, "Privacy Policy"}}) {
        Text* t = MenuWidgets::LabelOf(*b);
        t->outlineWidth = 0.f;
        phrases_.Add(t, phrase);
        // Underlined, as a link is.
        Image* line = MenuWidgets::Picture(*b, "underline", "", {300.f, 4.f}, {0.f, -26.f}, look.linkColor);
        // Kept as a pair so that SetColors gives the label and its underline the same colour.
        links_.push_back({t, line});
    }
    Button* accept = MenuWidgets::MakeButton(c, "GDPRAcceptButton", "menu/button.svg", look.acceptButtonColor,
                                             {440.f, 124.f}, {0.f, -245.f}, 50, look.buttonTextColor,
                                             [&menu] { menu.ClickGDPRAcceptButton(); });
    phrases_.Add(MenuWidgets::LabelOf(*accept), "ACCEPT");
    gdprPanel_->SetActive(false);
}

void GdprPanel::Show(bool show) {
    if (gdprPanel_) gdprPanel_->SetActive(show);
}

bool GdprPanel::shown() const { return gdprPanel_ && gdprPanel_->activeSelf(); }

// The consent card has no way out but accepting.
bool GdprPanel::Back(MenuUIManager&) { return true; }

void GdprPanel::SetColors(Color panel, Color text) {
    if (card_) card_->color = panel;
    for (Text* t : panelTexts_) t->color = text;
    // Mixed from the link colour kept by Build, not from the colour on screen, so repeated changes
    // do not add up.
    for (auto [label, line] : links_) label->color = line->color = MenuWidgets::TowardText(linkColor_, text);
}
