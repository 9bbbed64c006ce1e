/*
 * Init only records the callbacks and a pending flag; the next Tick settles the outcome and calls
 * back.
 */
#include "platform/SocialSdk.h"
#include "platform/Log.h"

void SocialSdk::Init(InitDelegate onInitComplete, HideDelegate onHide) {
    onInit_ = std::move(onInitComplete);
    onHide_ = std::move(onHide);
    initPending_ = true;
    Log::Info("social: initialising");
}

void SocialSdk::ActivateApp() {
    if (!initialized_) return;
    ++activations_;
    Log::Info("social: app activated");
}

void SocialSdk::ShowOwnScreen(bool shown) {
    if (onHide_) onHide_(!shown);
}

void SocialSdk::Tick() {
    if (!initPending_) return;
    initPending_ = false;
    initialized_ = !initFails_;
    // Runs after a failure too, so the receiver must ask IsInitialized.
    if (onInit_) onInit_();
}
