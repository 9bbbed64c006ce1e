#include "hud/ClosingArenaPanel.h"
#include "hud/HudText.h"
#include "match/GameManager.h"
#include "match/MatchListener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void ClosingArenaPanel::Build(Widget& parent, const Look& look) {
    closingArenaPanel_ = parent.AddChild<Image>("closingArenaPanel");
    closingArenaPanel_->sizeDelta = {look.size, look.size};
    closingArenaPanel_->anchoredPosition = {0.f, 180.f};
    closingArenaPanel_->sprite = "button_bg";
    closingArenaPanel_->raycastTarget = false;
    closingArenaRemainingTimeText_ =
        HudText::Filling(*closingArenaPanel_, "closingArenaRemainingTimeText", look.fontSize, look.textColor, 0.f, 4.f);
    closingArenaPanel_->SetActive(false);
}

void ClosingArenaPanel::SetColor(Color panel) {
    if (closingArenaPanel_) closingArenaPanel_->color = panel;
}

void ClosingArenaPanel::Hide() {
    if (closingArenaPanel_) closingArenaPanel_->SetActive(false);
}

bool ClosingArenaPanel::shown() const { return closingArenaPanel_ && closingArenaPanel_->activeSelf(); }

Sequence ClosingArenaPanel::Countdown() {
    closingArenaPanel_->SetActive(true);
    for (const char* digit : {"3", "2", "1"}) {
        closingArenaRemainingTimeText_->text = digit;
        MatchListener::Get().OnCountdown(MatchListener::Countdown::ClosingArena, digit[0] - '0');
        co_await WaitSeconds{1.f};
    }
    closingArenaPanel_->SetActive(false);
    if (GameManager::instance) GameManager::instance->ClosingArena();
}
