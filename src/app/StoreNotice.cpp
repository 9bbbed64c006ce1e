/*
 * Shows a bar on the canvas for as long as the preference store reports itself degraded. Build
 * creates the bar hidden, and Update does nothing until that has happened; from then on Update
 * compares the store's state with the bar's and switches it when they differ.
 */
#include "app/StoreNotice.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

StoreNotice::StoreNotice(GameObject* owner) : Component(owner) { owner->scene->AddUpdate(this); }

void StoreNotice::Build(Widget& canvas) {
    auto* bar = canvas.AddChild<Image>("storeNotice");
    // Bottom centre: between the menu's corner buttons and the match's controls, over nothing the
    // player reads.
    bar->anchorMin = bar->anchorMax = bar->pivot = {0.5f, 0.f};
    bar->anchoredPosition = {0.f, 18.f};
    bar->sizeDelta = {1000.f, 56.f};
    bar->color = {0.72f, 0.18f, 0.16f, 0.9f};
    bar->raycastTarget = false;  // it never takes a press meant for what is under it
    text_ = bar->AddChild<Text>("text");
    text_->anchorMin = {0.f, 0.f};
    text_->anchorMax = {1.f, 1.f};
    // The anchors stretch the text over the bar, and the negative delta narrows it: 1000 - 48
    // leaves 952 units.
    text_->sizeDelta = {-48.f, 0.f};
    text_->fontSize = 28;
    text_->color = {1.f, 1.f, 1.f, 1.f};
    text_->outlineWidth = 0.f;
    text_->bestFit = true;
    storeNotice_ = bar;
    bar->SetActive(false);
}

bool StoreNotice::shown() const { return storeNotice_ && storeNotice_->activeSelf(); }

void StoreNotice::Update() {
    if (!storeNotice_) return;
    const bool degraded = PlayerPrefs::IsDegraded();
    // The text is looked up only while it is needed, and again when the localization revision
    // changes under a visible notice.
    if (degraded && textRevision_ != Localization::Revision()) {
        textRevision_ = Localization::Revision();
        text_->text = Localization::Get("Your progress can't be saved right now. It is kept and saved as soon as it can be.");
    }
    if (degraded != storeNotice_->activeSelf()) {
        storeNotice_->SetActive(degraded);
        if (degraded) storeNotice_->SetAsLastSibling();
    }
}
