/*
 * Places the score and its caption in the top-left corner and keeps their texts up to date. Build
 * creates both and has Relabel write the caption at once, while the score stays without a number
 * until the first Show. Look sets the score's font size but not the caption's, which is fixed at
 * 26.
 */
#include "hud/ScorePanel.h"
#include "platform/Localization.h"
#include "platform/ui/Text.h"
#include <string>

void ScorePanel::Build(Widget& parent, const Look& look) {
    scoreText_ = parent.AddChild<Text>("scoreText");
    scoreText_->anchorMin = scoreText_->anchorMax = {0.f, 1.f};
    scoreText_->pivot = {0.f, 1.f};
    scoreText_->anchoredPosition = {32.f, -24.f};
    scoreText_->sizeDelta = {520.f, 90.f};
    scoreText_->alignment = Text::Align::Left;
    scoreText_->fontSize = look.fontSize;
    scoreText_->color = look.textColor;
    scoreText_->outlineColor = look.outlineColor;
    scoreText_->outlineWidth = 4.f;
    caption_ = parent.AddChild<Text>("scoreCaption");
    caption_->anchorMin = caption_->anchorMax = {0.f, 1.f};
    caption_->pivot = {0.f, 1.f};
    caption_->anchoredPosition = {36.f, -4.f};
    caption_->sizeDelta = {300.f, 32.f};
    caption_->alignment = Text::Align::Left;
    caption_->fontSize = 26;
    caption_->color = look.textColor;
    caption_->outlineColor = look.outlineColor;
    caption_->outlineWidth = 3.f;
    Relabel();
}

void ScorePanel::Relabel() {
    // Before Build there is no caption, and a language change does nothing.
    if (caption_) caption_->text = Localization::Get("Mass");
}

void ScorePanel::Show(int32_t mass) {
    if (scoreText_) scoreText_->text = std::to_string(mass);
}
