#include "hud/ControlsPanel.h"
#include "hud/InGameUIManager.h"
#include "hud/VirtualJoystick.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

static Button* MakeAbilityButton(Widget& panel, const char* name, const char* icon, float size, Image*& background,
                                 Image*& iconImage) {
    auto* b = panel.AddChild<Button>(name);
    b->anchorMin = b->anchorMax = {0.f, 1.f};  // placed from the block's top-left corner
    b->sizeDelta = {size, size};
    b->sprite = "button_bg";
    b->color = {1, 1, 1, 0.18f};
    background = b->AddChild<Image>(std::string(name) + "Background");
    background->anchorMin = {0.f, 0.f};
    background->anchorMax = {1.f, 1.f};
    background->sizeDelta = {-16.f, -16.f};
    background->sprite = "button_bg";
    background->fillMethod = Image::FillMethod::Radial360;
    background->raycastTarget = false;
    iconImage = b->AddChild<Image>(std::string(name) + "Icon");
    iconImage->sizeDelta = {size * 0.5f, size * 0.5f};
    iconImage->sprite = icon;
    iconImage->raycastTarget = false;
    return b;
}

void ControlsPanel::Build(InGameUIManager& ui, Widget& root, const Look& look) {
    auto* touch = root.AddChild<Image>("touchArea");
    touch->anchorMin = {0.f, 0.f};
    touch->anchorMax = {1.f, 1.f};
    touch->sizeDelta = {0.f, 0.f};
    touch->color = look.invisible;

    auto* bg = root.AddChild<Image>("joystickBackground");
    bg->sizeDelta = {look.stickSize, look.stickSize};
    bg->sprite = "joystick_base";
    auto* knob = bg->AddChild<Image>("joystickKnob");
    knob->sizeDelta = {look.knobSize, look.knobSize};
    knob->sprite = "joystick_knob";

    auto* panel = root.AddChild<Widget>("buttonsPanel");
    panel->sizeDelta = {670.f, 500.f};
    panel->anchorMin = panel->anchorMax = {1.f, 0.f};
    panel->anchoredPosition = {-335.f, 250.f};
    ui.buttonsPanel = panel;
    ui.boostButton = MakeAbilityButton(*panel, "boostButton", "icon_boost", look.buttonSize, ui.boostBackgroundImage, ui.boostImage);
    ui.bombButton = MakeAbilityButton(*panel, "bombButton", "icon_bomb", look.buttonSize, ui.bombBackgroundImage, ui.bombImage);
    ui.boostButton->anchoredPosition = {210.f, -300.f};
    ui.bombButton->anchoredPosition = {510.f, -300.f};
    auto* count = ui.bombButton->AddChild<Text>("bombCountText");
    count->anchorMin = count->anchorMax = {1.f, 1.f};
    count->anchoredPosition = {-28.f, -28.f};
    count->sizeDelta = {80.f, 60.f};
    count->fontSize = 48;
    count->text = "3";
    ui.bombCountText = count;
    count->outlineColor = {0, 0, 0, 0.45f};
    count->outlineWidth = 3.f;

    ui.boostButton->onClick = [&ui] { ui.ClickBoostButton(); };
    ui.bombButton->onClick = [&ui] { ui.ClickBombButton(); };

    auto* stick = ui.gameObject->AddComponent<VirtualJoystick>(bg, knob, look.invisible);
    ui.moveJoystick = stick;
    touch->onPointerDown = [stick](PointerEventData& e) { stick->ClickMoveJoystick(e); };
    // The stick draws above the touch area but below the buttons.
    panel->SetAsLastSibling();
}
