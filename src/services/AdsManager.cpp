/*
 * Takes one interstitial and one rewarded ad through request, show and close. Initialize reads the
 * "RemoveAds" setting and starts the network, whose completion sends the first requests; from then
 * on each closed ad asks for its successor. An interstitial, shown or not, ends in
 * InterstitialFinished, which uses currentInterstitialAdType to decide whether the break or the
 * end of the match goes on. Rewarded ads report through MatchEvents with currentVideoAdType, so
 * that type has to be set before Show.
 */
#include "services/AdsManager.h"
#include "services/ServiceHost.h"
#include "game/MatchListener.h"
#include "game/MatchEvents.h"
#include "platform/AdNetwork.h"
#include "platform/GameObject.h"
#include "platform/InterstitialAd.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/RewardedAd.h"
#include "platform/Scene.h"

AdsManager* AdsManager::instance = nullptr;

namespace {
// Seconds between rewarded requests while nothing fills.
constexpr float kRewardedHoldOff = 15.f;
}

// The first one made becomes the instance; a later one neither replaces it nor clears it when
// destroyed. Without AddUpdate the rewarded hold-off would never run down.
AdsManager::AdsManager(GameObject* owner) : Component(owner), alive_(std::make_shared<bool>(true)) {
    if (!instance) instance = this;
    owner->scene->AddUpdate(this);
}

AdsManager::~AdsManager() {
    if (instance == this) instance = nullptr;
}

void AdsManager::Print(const std::string& text) const {
    if (isShowLog) Log::Info(text);
}

void AdsManager::Initialize() {
    CheckEnableAds();
    InitAds();
}

void AdsManager::CheckEnableAds() { isEnabledAds = PlayerPrefs::GetInt("RemoveAds") != 1; }

void AdsManager::InitAds() {
    isShowingRewarded = false;
    remainingToShowAds = adsShowRange;
    if (!adNetwork) return;
    // Held weakly, because a shared copy in the callback would keep the flag alive and hide that
    // this object is gone.
    std::weak_ptr<bool> alive = alive_;
    adNetwork->Initialize([this, alive](const std::vector<AdapterStatus>& adapters) {
        if (!alive.expired()) OnInitializationComplete(adapters);
    });
}

void AdsManager::OnInitializationComplete(const std::vector<AdapterStatus>& adapters) {
    Print("Map leng : " + std::to_string(adapters.size()));
    for (const AdapterStatus& a : adapters)
        Print("Adapter: " + a.name + (a.ready ? " is initialized." : " not ready."));
    // The adapters' states gate nothing: the requests go out whatever they say.
    if (isEnabledAds) RequestAdmobInterstitial();
    // Asked for even with "RemoveAds" set, which holds back interstitials only.
    RequestAdmobRewardedVideo();
}

void AdsManager::RequestAdmobInterstitial() {
    Print("Request Admob Interstitial");
    // At most one interstitial object at a time.
    if (admobInterstitialAd) admobInterstitialAd->Destroy();
    admobInterstitialAd.reset();
    if (!adNetwork) return;
    admobInterstitialAd = std::make_unique<InterstitialAd>(*adNetwork, admobInterstitialAndroidAdUnitID);
    admobInterstitialAd->OnAdClosed = [this] { HandleInterstitialOnAdClosed(); };
    // A loaded ad that cannot take the screen ends like one that was not loaded, so neither the
    // break nor the end of a match waits on it.
    admobInterstitialAd->OnAdFailedToShow = [this] {
        RequestAdmobInterstitial();
        InterstitialFinished();
    };
    admobInterstitialAd->LoadAd(AdRequest{});
}

void AdsManager::RequestAdmobRewardedVideo() {
    Print("Request Admob Rewarded");
    if (adNetwork) {
        admobRewardedVideoAd = std::make_unique<RewardedAd>(*adNetwork, admobRewardedVideoAndroidAdUnitID);
        admobRewardedVideoAd->OnUserEarnedReward = [this] { HandleUserEarnedReward(); };
        admobRewardedVideoAd->OnAdFailedToShow = [this] { HandleRewardedAdFailedToShow(); };
        admobRewardedVideoAd->OnAdClosed = [this] { HandleRewardedAdClosed(); };
        admobRewardedVideoAd->LoadAd(AdRequest{});
    }
    // Starts with every request, and even without a network, so a caller that checks each frame
    // while nothing loads causes one request per 15 seconds at most.
    videoAdsTimer = kRewardedHoldOff;
}

void AdsManager::Update() {
    // The countdown can overshoot: 0.010 left and a frame of 0.016 give -0.006, and the next frame
    // sets exactly 0. CheckAdmobRewardedVideo compares with 0, so it depends on this second step.
    if (videoAdsTimer > 0.f) videoAdsTimer -= scene().time.deltaTime();
    else videoAdsTimer = 0.f;
}

bool AdsManager::CheckAdmobRewardedVideo() {
    const bool loaded = admobRewardedVideoAd && admobRewardedVideoAd->IsLoaded();
    // A request replaces the rewarded ad object, so none may go out while that ad is on screen.
    if (!loaded && videoAdsTimer == 0.f && !isShowingRewarded) RequestAdmobRewardedVideo();
    return loaded;
}

// The request is noted before the ad is tested, so the type and coin change even when nothing is
// shown. In that case no event follows, and a caller should first see CheckAdmobRewardedVideo
// return true. A null skinItem keeps the earlier card.
void AdsManager::ShowAdmobRewardedVideoAds(VideoAdType type, int32_t coin, ItemInShop* skinItem) {
    currentVideoAdCoin = coin;
    currentVideoAdType = type;
    if (skinItem) currentSkinItem = skinItem;
    if (!admobRewardedVideoAd || !admobRewardedVideoAd->IsLoaded()) return;
    isShowingRewarded = true;
    admobRewardedVideoAd->Show();
}

// Leaves isShowingRewarded set; the closed event clears it and requests the next ad.
void AdsManager::HandleUserEarnedReward() {
    Print("HandleUserEarnedReward");
    MatchListener::Get().OnAdRewarded(static_cast<int>(currentVideoAdType));
    // The screen that asked for the ad pays the reward (a Skin ad: the card in currentSkinItem).
    MatchEvents::Get().OnRewardedAdPaid(static_cast<MatchEvents::RewardedAd>(currentVideoAdType));
}

void AdsManager::HandleRewardedAdFailedToShow() {
    Print("HandleRewardedAdFailedToShow");
    MatchEvents::Get().OnRewardedAdMissed(static_cast<MatchEvents::RewardedAd>(currentVideoAdType));
    // No request is sent from here. Clearing the flag lets CheckAdmobRewardedVideo send one when
    // the ad no longer counts as loaded and the hold-off is over.
    isShowingRewarded = false;
}

void AdsManager::HandleRewardedAdClosed() {
    Print("HandleRewardedAdClosed");
    isShowingRewarded = false;
    videoAdsTimer = kRewardedHoldOff;
    // Goes out on every close, also after OnRewardedAdPaid, so a miss alone does not mean that no
    // reward was paid.
    MatchEvents::Get().OnRewardedAdMissed(static_cast<MatchEvents::RewardedAd>(currentVideoAdType));
    RequestAdmobRewardedVideo();
}

// With a range of 3, short matches count 3 down to 2, 1 and 0, and the third tries an ad; `zero`
// tries at once. If no ad is loaded the count is not refilled, so the next match tries again, at
// -1 after a short one.
void AdsManager::CheckAdProperties(bool zero) {
    currentInterstitialAdType = InterstitialAdType::EndGame;
    if (zero) {
        remainingToShowAds = 0;
    } else {
        remainingToShowAds -= 1;
        if (remainingToShowAds > 0) return;  // no ad after this short match
    }
    // Set before the call: with no ad loaded, InterstitialFinished runs inside it and clears the
    // flag. Set afterwards, it would stay true and the end of the match would wait for good.
    isShowingInterstitialEnd = true;
    ShowAdmobInterstitial();
}

void AdsManager::ShowBreakTimeAds() {
    currentInterstitialAdType = InterstitialAdType::Break;
    ShowAdmobInterstitial();
}

void AdsManager::ShowAdmobInterstitial() {
    if (isEnabledAds && admobInterstitialAd && admobInterstitialAd->IsLoaded()) {
        admobInterstitialAd->Show();
        // Only an end-of-match ad refills the count; ads in the break leave it alone.
        if (currentInterstitialAdType == InterstitialAdType::EndGame) remainingToShowAds = adsShowRange;
        return;  // its closed event finishes the work
    }
    // Not loaded: ask for the next one; either way nobody waits for this one.
    if (isEnabledAds) RequestAdmobInterstitial();
    InterstitialFinished();
}

void AdsManager::HandleInterstitialOnAdClosed() {
    Print("HandleInterstitialOnAdClosed");
    RequestAdmobInterstitial();
    InterstitialFinished();
}

void AdsManager::InterstitialFinished() {
    if (currentInterstitialAdType == InterstitialAdType::Break) {
        if (ServiceHost::instance) ServiceHost::instance->ContinueBreakTime();
    } else {
        isShowingInterstitialEnd = false;
    }
}
