/*
 * Puts a button on the menu that shows a short sample text in the current nickname font. Build
 * creates the widgets, and a press goes straight to the menu's ClickFontsPanel. SetFont and font
 * work on the sample label itself, so the label is the one place the font name is kept.
 */
#include "menu/FontButton.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void FontButton::Build(MenuUIManager& menu, Widget& parent, Vector2 position, const Look& look) {
    button_ = MenuWidgets::MakeButton(parent, "FontsPanelButton", "menu/card.svg", look.buttonColor, {230.f, 270.f}, position,
                                      0, {}, [&menu] { menu.ClickFontsPanel(); });
    Image* plate = MenuWidgets::Picture(*button_, "fontPlate", "menu/pill.svg", {190.f, 150.f}, {0.f, 28.f},
                                        {1.f, 1.f, 1.f, 0.2f});
    fontsButtonText_ = MenuWidgets::Label(*plate, "fontsButtonText", {170.f, 130.f}, {0.f, 0.f}, 96, look.textColor);
    fontsButtonText_->text = look.sample;
    MenuWidgets::FirmRim(*fontsButtonText_);
    Text* caption = MenuWidgets::Label(*button_, "fontsButtonCaption", {200.f, 44.f}, {0.f, -104.f}, 34, look.textColor);
    MenuWidgets::FirmRim(*caption);
    phrases_.Add(caption, "FONTS");
}

void FontButton::SetFont(const std::string& font) {
    if (fontsButtonText_) fontsButtonText_->font = font;
}

const std::string& FontButton::font() const {
    // Static because the method returns a reference, which must stay valid after the call when
    // Build has not run.
    static const std::string none;
    return fontsButtonText_ ? fontsButtonText_->font : none;
}
