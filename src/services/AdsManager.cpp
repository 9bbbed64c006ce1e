#include "services/AdsManager.h"
#include "hud/InGameUIManager.h"
#include "platform/PlayerPrefs.h"

AdsManager* AdsManager::instance = nullptr;

AdsManager::AdsManager(GameObject* owner) : Component(owner) {
    if (!instance) instance = this;
}

AdsManager::~AdsManager() {
    if (instance == this) instance = nullptr;
}

void AdsManager::Initialize() { isEnabledAds = PlayerPrefs::GetInt("RemoveAds") != 1; }

// No ad network is connected yet: the end of a match shows no interstitial, no rewarded video is
// ever ready, and a break goes on at once as when no interstitial is loaded.
void AdsManager::CheckAdProperties(bool) { isShowingInterstitialEnd = false; }
bool AdsManager::CheckAdmobRewardedVideo() { return false; }
void AdsManager::ShowAdmobRewardedVideoAds(VideoAdType, int32_t, ItemInShop*) {}
void AdsManager::ShowBreakTimeAds() {
    if (InGameUIManager::instance) InGameUIManager::instance->SuccessBreakTimeInterstitialAds();
}
