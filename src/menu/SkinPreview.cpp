/*
 * Assembles the menu's skin button from a card, a drawn skin and two spark effects, then passes
 * each new face and colour to the picture and the frame time to both effects.
 */
#include "menu/SkinPreview.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void SkinPreview::Build(MenuUIManager& menu, Widget& parent, Vector2 position, const Look& look) {
    button_ = MenuWidgets::MakeButton(parent, "SkinsPanelButton", "menu/card.svg", look.buttonColor, {230.f, 270.f},
                                      position, 0, {}, [&menu] { menu.ClickSkinsPanel(); });
    picture_.Build(*button_, "skinsButton", 200.f, {0.f, 22.f}, look.bodySprite);
    const Vector2 centre = picture_.bodyCentre();
    // The premium sparks hang on the button, so the body's centre is raised by the picture's own
    // 22 units; the special ones hang on the picture's root and take it unshifted.
    premium_.Build(*button_, "skinsPremiumParticle", SkinSparkle::Kind::Premium, {centre.x, centre.y + 22.f},
                   picture_.bodyRadius());
    special_.Build(*picture_.root(), "skinsSpecialParticle", SkinSparkle::Kind::Special, centre, picture_.bodyRadius());
    Text* caption = MenuWidgets::Label(*button_, "skinsButtonText", {200.f, 44.f}, {0.f, -104.f}, 34, look.textColor);
    MenuWidgets::FirmRim(*caption);
    phrases_.Add(caption, "SKINS");
}

void SkinPreview::Show(const std::string& face, Color color) {
    picture_.SetFace(face);
    picture_.SetColor(color);
}

void SkinPreview::Step(float dt) {
    premium_.Step(dt);
    special_.Step(dt);
}
