/*
 * Runs one banner, created hidden by Build, that the timed notices and the battle royale zone
 * notice share. Show fills it, waits and hides it; ShowSafeAreaNotice sets no timer, so its text
 * stays until Hide is called or a timed notice ends. The kill flag links the two: while it is set,
 * the zone notice leaves the banner alone. Build must come before either of them, as neither
 * checks that the banner exists.
 */
#include "hud/Notifications.h"
#include "hud/HudText.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void Notifications::Build(Widget& parent, const Look& look) {
    customNotification_ = parent.AddChild<Image>("customNotification");
    customNotification_->anchorMin = customNotification_->anchorMax = {0.5f, 1.f};
    customNotification_->pivot = {0.5f, 1.f};
    // Anchor and pivot are both at the top centre, so the negative y hangs the banner 24 units
    // below the parent's top edge.
    customNotification_->anchoredPosition = {0.f, -24.f};
    customNotification_->sizeDelta = look.size;
    customNotification_->raycastTarget = false;
    customNotificationText_ =
        HudText::Filling(*customNotification_, "customNotificationText", look.fontSize, look.textColor, 12.f);
    customNotificationText_->bestFit = true;
    customNotification_->SetActive(false);
}

void Notifications::Hide() {
    if (customNotification_) customNotification_->SetActive(false);
    // Cleared with the banner, or zone notices would stay blocked until a timed notice ended.
    isKillNotification_ = false;
}

bool Notifications::shown() const { return customNotification_ && customNotification_->activeSelf(); }
void Notifications::Rewrite(std::string text) {
    if (shown()) customNotificationText_->text = std::move(text);
}

const std::string& Notifications::text() const { return customNotificationText_->text; }
Color Notifications::color() const { return customNotification_->color; }

Sequence Notifications::Show(NotificationType type, std::string text, Color bannerColor) {
    customNotification_->SetActive(true);
    const bool ending = type == NotificationType::TagModeEndNotification;
    customNotification_->color = bannerColor;
    customNotificationText_->text = std::move(text);
    if (type == NotificationType::KillNotification) isKillNotification_ = true;
    co_await WaitSeconds{ending ? 4.f : 2.f};
    customNotification_->SetActive(false);
    isKillNotification_ = false;
}

void Notifications::ShowSafeAreaNotice(const std::string& text, Color bannerColor) {
    if (isKillNotification_) return;
    customNotification_->SetActive(true);
    customNotificationText_->text = text;
    customNotification_->color = bannerColor;
}
