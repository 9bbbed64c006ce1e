#pragma once
#include "platform/Component.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AdNetwork;
class InterstitialAd;
class ItemInShop;
class RewardedAd;
struct AdapterStatus;

// The single gateway to the ads service (a scene singleton): keeps one interstitial and one
// rewarded ad loaded, shows interstitials at the end of some matches and in the in-match break,
// shows rewarded ads on request and hands each reward to the feature that asked for it.
class AdsManager : public Component {
public:
    enum class VideoAdType { Life = 0, SpinWheel = 1, Skin = 2, StartBigger = 3 };
    enum class InterstitialAdType { EndGame = 0, Break = 1 };

    explicit AdsManager(GameObject* owner);
    ~AdsManager() override;
    static AdsManager* instance;

    float videoAdsTimer = 0.f;  // seconds before a new rewarded request may go out
    bool isShowingRewarded = false;
    int32_t currentVideoAdCoin = 0;  // kept with the last rewarded request
    ItemInShop* currentSkinItem = nullptr;  // the shop card of the last Skin request
    VideoAdType currentVideoAdType = VideoAdType::Life;
    InterstitialAdType currentInterstitialAdType = InterstitialAdType::EndGame;
    bool isShowingInterstitialEnd = false;  // the end-of-match sequence waits while this holds
    bool isEnabledAds = true;                // interstitials allowed ("RemoveAds" switches them off)
    int32_t adsShowRange = 3;                // short matches per end-of-match interstitial (scene value)
    int32_t remainingToShowAds = 0;
    std::string admobInterstitialAndroidAdUnitID, admobRewardedVideoAndroidAdUnitID;  // scene values
    std::unique_ptr<InterstitialAd> admobInterstitialAd;
    std::unique_ptr<RewardedAd> admobRewardedVideoAd;
    bool isShowLog = false;  // scene value

    // The ads service. Without one nothing ever loads: rewarded buttons stay unusable, the break
    // continues at once and the end of a match does not wait.
    AdNetwork* adNetwork = nullptr;

    void Initialize();
    // Whether a rewarded ad is ready; asks for a new one when none is loaded, none is on screen and
    // the hold-off has run out, so callers may ask every frame.
    bool CheckAdmobRewardedVideo();
    void ShowAdmobRewardedVideoAds(VideoAdType type, int32_t coin, ItemInShop* skinItem = nullptr);
    // The end-of-match interstitial decision; `zero` when the local cell lived 30 seconds or more.
    void CheckAdProperties(bool zero);
    void ShowBreakTimeAds();
    // Counts the rewarded hold-off down.
    void Update() override;

    void CheckEnableAds();
    void InitAds();
    void RequestAdmobInterstitial();
    void RequestAdmobRewardedVideo();
    void ShowAdmobInterstitial();
    void HandleUserEarnedReward();
    void HandleRewardedAdFailedToShow();
    void HandleRewardedAdClosed();
    void HandleInterstitialOnAdClosed();

private:
    void Print(const std::string& text) const;
    void OnInitializationComplete(const std::vector<AdapterStatus>& adapters);
    // What happens once the interstitial is closed or could not be shown.
    void InterstitialFinished();
    std::shared_ptr<bool> alive_;  // the network's initialization may complete after this is gone
};
