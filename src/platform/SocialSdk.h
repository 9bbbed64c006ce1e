#pragma once
#include <functional>
#include <string>
#include <vector>

// The social SDK of the desktop build: initialisation with its two callbacks (answered in the
// next Tick, on the main thread), the app's activation, and the SDK's own screen, which hides the
// game while it is up. Every call is logged; the initialisation can be made to fail for tests.
class SocialSdk {
public:
    using InitDelegate = std::function<void()>;
    using HideDelegate = std::function<void(bool isGameShown)>;

    explicit SocialSdk(bool initFails = false) : initFails_(initFails) {}

    bool IsInitialized() const { return initialized_; }
    void Init(InitDelegate onInitComplete, HideDelegate onHide);
    void ActivateApp();
    int activations() const { return activations_; }

    // The SDK's own screen covers the game (shown) or leaves it.
    void ShowOwnScreen(bool shown);

    void Tick();
    void SetInitFails(bool fails) { initFails_ = fails; }

private:
    bool initFails_;
    bool initialized_ = false;
    bool initPending_ = false;
    int activations_ = 0;
    InitDelegate onInit_;
    HideDelegate onHide_;
};
