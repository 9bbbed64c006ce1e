/*
 * Builds and switches the disc that shows the closing countdown's number. SetColor, Hide and shown
 * accept a panel not yet built, while Show needs Build first.
 */
#include "hud/ClosingArenaPanel.h"
#include "hud/HudText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <string>

void ClosingArenaPanel::Build(Widget& parent, const Look& look) {
    closingArenaPanel_ = parent.AddChild<Image>("closingArenaPanel");
    closingArenaPanel_->sizeDelta = {look.size, look.size};
    closingArenaPanel_->anchoredPosition = {0.f, 180.f};
    closingArenaPanel_->sprite = "button_bg";
    closingArenaPanel_->raycastTarget = false;
    closingArenaRemainingTimeText_ =
        HudText::Filling(*closingArenaPanel_, "closingArenaRemainingTimeText", look.fontSize, look.textColor, 0.f, 4.f);
    // Stays hidden until the first Show; Hide leaves the last number in the text, which the next
    // Show overwrites.
    closingArenaPanel_->SetActive(false);
}

void ClosingArenaPanel::SetColor(Color panel) {
    if (closingArenaPanel_) closingArenaPanel_->color = panel;
}

void ClosingArenaPanel::Hide() {
    if (closingArenaPanel_) closingArenaPanel_->SetActive(false);
}

bool ClosingArenaPanel::shown() const { return closingArenaPanel_ && closingArenaPanel_->activeSelf(); }

// Called for each new number; activating a disc that is already active is harmless.
void ClosingArenaPanel::Show(int32_t secondsLeft) {
    closingArenaPanel_->SetActive(true);
    closingArenaRemainingTimeText_->text = std::to_string(secondsLeft);
}
