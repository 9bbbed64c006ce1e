/*
 * Lays out the touch area, the stick's images and a block with two ability buttons, then connects
 * them. A touch on the full-screen area goes to the stick component, while button clicks go to the
 * manager, which owns what they do. State comes back through the setters: fills, bomb count,
 * enabled flags and colours are just written to the widgets. Apart from StickReach() and the stick
 * accessor, nothing is read back here except a button's interactable flag. Build() must come
 * first, because the other methods use the widgets unchecked.
 */
#include "hud/ControlsPanel.h"
#include "hud/InGameUIManager.h"
#include "hud/VirtualJoystick.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <string>

namespace {
// A round ability button: a faint disc, the cool-down fill over it and the icon on top.
Button* MakeAbilityButton(Widget& panel, const std::string& name, const char* icon, float size, Image*& background,
                          Image*& iconImage) {
    auto* b = panel.AddChild<Button>(name + "Button");
    b->anchorMin = b->anchorMax = {0.f, 1.f};  // placed from the block's top-left corner
    b->sizeDelta = {size, size};
    b->sprite = "button_bg";
    b->color = {1, 1, 1, 0.18f};
    background = b->AddChild<Image>(name + "BackgroundImage");
    background->anchorMin = {0.f, 0.f};
    background->anchorMax = {1.f, 1.f};
    // Eight units narrower on each side than the button: a 230 button gets a 214 fill, leaving a
    // rim of the faint disc.
    background->sizeDelta = {-16.f, -16.f};
    background->sprite = "button_bg";
    background->fillMethod = Image::FillMethod::Radial360;
    // The fill and the icon lie over the button, so they are kept out of raycasts and the press
    // reaches the button itself.
    background->raycastTarget = false;
    iconImage = b->AddChild<Image>(name + "Image");
    iconImage->sizeDelta = {size * 0.5f, size * 0.5f};
    iconImage->sprite = icon;
    iconImage->raycastTarget = false;
    return b;
}

void SetButtonState(Button* button, Image* icon, bool active, uint8_t defaultAlpha) {
    button->interactable = active;
    // Only alpha changes, so the tint survives: 255 gives 1.0 when active, and a greyed icon gets
    // 50 / 255, about 0.2.
    icon->color.a = (active ? defaultAlpha : 50) / 255.f;
}
}

void ControlsPanel::Build(InGameUIManager& ui, Widget& root, const Look& look) {
    auto* touch = root.AddChild<Image>("touchArea");
    touch->anchorMin = {0.f, 0.f};
    touch->anchorMax = {1.f, 1.f};
    touch->sizeDelta = {0.f, 0.f};
    touch->color = look.invisible;

    auto* bg = root.AddChild<Image>("bgImg");
    bg->sizeDelta = {look.stickSize, look.stickSize};
    bg->sprite = "joystick_base";
    auto* knob = bg->AddChild<Image>("jsImg");
    knob->sizeDelta = {look.knobSize, look.knobSize};
    knob->sprite = "joystick_knob";

    buttonsPanel_ = root.AddChild<Widget>("buttonsPanel");
    buttonsPanel_->sizeDelta = {670.f, 500.f};
    buttonsPanel_->anchorMin = buttonsPanel_->anchorMax = {1.f, 0.f};
    // Half of the 670 by 500 block in each direction, so with a centred pivot it sits flush in the
    // corner.
    buttonsPanel_->anchoredPosition = {-335.f, 250.f};
    boostButton_ = MakeAbilityButton(*buttonsPanel_, "boost", "icon_boost", look.buttonSize, boostBackgroundImage_, boostImage_);
    bombButton_ = MakeAbilityButton(*buttonsPanel_, "bomb", "icon_bomb", look.buttonSize, bombBackgroundImage_, bombImage_);
    boostButton_->anchoredPosition = {210.f, -300.f};
    bombButton_->anchoredPosition = {510.f, -300.f};
    bombCountText_ = bombButton_->AddChild<Text>("bombCountText");
    bombCountText_->anchorMin = bombCountText_->anchorMax = {1.f, 1.f};
    bombCountText_->anchoredPosition = {-28.f, -28.f};
    bombCountText_->sizeDelta = {80.f, 60.f};
    bombCountText_->fontSize = 48;
    bombCountText_->text = "3";
    bombCountText_->outlineColor = {0, 0, 0, 0.45f};
    bombCountText_->outlineWidth = 3.f;

    boostButton_->onClick = [&ui] { ui.ClickBoostButton(); };
    bombButton_->onClick = [&ui] { ui.ClickBombButton(); };

    stick_ = ui.gameObject->AddComponent<VirtualJoystick>(bg, knob, look.invisible);
    // The handler copies the pointer through a local, so it does not depend on this panel's
    // address.
    VirtualJoystick* stick = stick_;
    touch->onPointerDown = [stick](PointerEventData& e) { stick->ClickMoveJoystick(e); };
    // The stick draws above the touch area but below the buttons.
    buttonsPanel_->SetAsLastSibling();
}

void ControlsPanel::Show() {
    stick_->bgImg->SetActive(true);
    // The same call as in ReleaseStick(), so a drag left from before does not carry into the
    // match.
    stick_->OnDeath();
    boostButton_->SetActive(true);
    bombButton_->SetActive(true);
    boostBackgroundImage_->fillAmount = 1.f;
    bombBackgroundImage_->fillAmount = 1.f;
}

void ControlsPanel::ReleaseStick() { stick_->OnDeath(); }

void ControlsPanel::ApplyColors(Color background, Color image) {
    stick_->bgVisible = background;
    stick_->joystickVisible = image;
    boostBackgroundImage_->color = background;
    bombBackgroundImage_->color = background;
    // This replaces the icon's whole colour, alpha included, so the dimming of a greyed button
    // lasts only if SetBoostEnabled() or SetBombEnabled() is called again afterwards.
    boostImage_->color = image;
    bombImage_->color = image;
    bombCountText_->color = image;
}

void ControlsPanel::SetBoostEnabled(bool on, uint8_t alpha) { SetButtonState(boostButton_, boostImage_, on, alpha); }
void ControlsPanel::SetBombEnabled(bool on, uint8_t alpha) { SetButtonState(bombButton_, bombImage_, on, alpha); }
void ControlsPanel::SetBombCount(int32_t count) { bombCountText_->text = std::to_string(count); }
void ControlsPanel::SetBoostFill(float amount) { boostBackgroundImage_->fillAmount = amount; }
void ControlsPanel::SetBombFill(float amount) { bombBackgroundImage_->fillAmount = amount; }

// The two layouts mirror each other across the 670 wide block: 670 - 210 = 460 for boost and 670 -
// 510 = 160 for bomb. Bomb therefore stays nearest the screen's edge on both sides. The right-hand
// numbers repeat those in Build() and must change together with them.
void ControlsPanel::PlaceButtons(int32_t side) {
    if (side == 1) {
        buttonsPanel_->anchorMin = buttonsPanel_->anchorMax = {1.f, 0.f};
        buttonsPanel_->anchoredPosition = {-335.f, 250.f};
        boostButton_->anchoredPosition = {210.f, -300.f};
        bombButton_->anchoredPosition = {510.f, -300.f};
    } else if (side == -1) {
        buttonsPanel_->anchorMin = buttonsPanel_->anchorMax = {0.f, 0.f};
        buttonsPanel_->anchoredPosition = {335.f, 250.f};
        boostButton_->anchoredPosition = {460.f, -300.f};
        bombButton_->anchoredPosition = {160.f, -300.f};
    }
}

void ControlsPanel::PressBoost() {
    // Goes through the button's own click, so it ends in the same manager call as a touch. The
    // flag tested is the one SetBoostEnabled() last set.
    if (boostButton_->interactable) boostButton_->Click();
}

void ControlsPanel::PressBomb() {
    if (bombButton_->interactable) bombButton_->Click();
}

// A base 320 wide gives about 183 units, a little beyond its radius of 160.
float ControlsPanel::StickReach() const { return stick_->bgImg->rectSize().x / 1.75f; }
